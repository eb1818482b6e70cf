#pragma once

#include <QFrame>

// A small reminder in the screen's lower right corner that closes itself after a while or on
// a click. Stands in until the full pop-up reminder window is available.
class THintPopup : public QFrame
{
    Q_OBJECT

public:
    THintPopup(const QString& Title, const QString& Html, int CloseAfterMs);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
};
