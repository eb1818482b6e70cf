#pragma once

#include <QFrame>

class RichHtmlView;

// A small reminder in the screen's lower right corner that closes itself after a while or on
// a click. The text is shown by the safe rich-text view: reminders carry notices and names
// other users wrote. Stands in until the full pop-up reminder window is available.
class THintPopup : public QFrame
{
    Q_OBJECT

public:
    THintPopup(const QString& Title, const QString& Html, int CloseAfterMs);

    RichHtmlView* Body() const { return FBody; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;

private:
    RichHtmlView* FBody = nullptr;
};
