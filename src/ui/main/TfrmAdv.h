#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class TMessageBoxService;

// "Talvero-分享": the share text, copied to the clipboard whole for pasting elsewhere.
class TfrmAdv : public QDialog
{
    Q_OBJECT

public:
    TfrmAdv(const QStringList& Lines, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    QPlainTextEdit* mmoShare = nullptr;
    QPushButton* BtnCopy = nullptr;

private:
    void CopyShare();

    TMessageBoxService& FBoxes;
};
