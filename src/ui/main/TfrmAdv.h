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

    // Parts a test needs to reach.
    QPlainTextEdit* mmoShare() const { return FMmoShare; }
    QPushButton* BtnCopy() const { return FBtnCopy; }

private:
    void CopyShare();

    TMessageBoxService& FBoxes;
    QPlainTextEdit* FMmoShare = nullptr;
    QPushButton* FBtnCopy = nullptr;
};
