#pragma once

#include <QWidget>

class QPlainTextEdit;
class RichHtmlView;

// The face picker: the installed face page in a small borderless pop-up. Choosing a face puts
// its token at the caret of the target memo and closes the picker, as does leaving it.
class TfrmFace : public QWidget
{
    Q_OBJECT

public:
    TfrmFace(QPlainTextEdit* Target, QWidget* Parent = nullptr);

    // What clicking a link of the face page does; false when the address named no face.
    bool ChooseFace(const QString& Url);

private:
    QPlainTextEdit* FTarget;
    RichHtmlView* FView;
};
