#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QLabel;
class RichHtmlView;

// A pop-up reminder: a small always-on-top window that slides up from the bottom right of the
// work area, shows a title and an HTML text through the safe rich view, and closes by itself.
// It never takes the focus from what the user is typing into.
class TfrmHintNotice : public QFrame
{
    Q_OBJECT

public:
    // Shows a reminder on the screen Anchor is on (the primary screen without one), closing
    // CloseAfterMs after it has slid in. While a reminder of the same kind is still sliding in,
    // the text joins that one instead (see PlanHint) and that one is returned.
    static TfrmHintNotice* ShowHintNotice(const QString& Title, const QString& Html,
                                          int CloseAfterMs, const QWidget* Anchor = nullptr);

    // The reminder created last; null once any reminder has closed. The forced log-off waits
    // on the reminder it was shown in.
    static TfrmHintNotice* Current();

    TfrmHintNotice(const QString& Title, const QString& Html, int CloseAfterMs,
                   const QRect& WorkArea);
    ~TfrmHintNotice() override;

    QString Title() const;
    bool IsSliding() const { return FTmrShow.isActive(); }
    bool IsClosing() const { return FTmrClose.isActive(); }
    int CloseAfterMs() const { return FCloseAfterMs; }
    int JoinedCount() const { return FJoined; }
    RichHtmlView* Body() const { return FBody; }
    QLabel* CloseButton() const { return FClose; }

    // Adds a reminder that arrived while this one slides in; the longer close time wins.
    void Join(const QString& Html, int CloseAfterMs);

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Slide();

    QRect FWorkArea;
    int FCloseAfterMs;
    int FJoined = 0;
    QLabel* FTitle = nullptr;
    QLabel* FClose = nullptr;
    RichHtmlView* FBody = nullptr;
    QTimer FTmrShow;
    QTimer FTmrClose;
};
