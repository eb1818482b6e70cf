/*
 * Shows pop-up reminders in their own windows. ShowHintNotice either adds the text to the reminder
 * still sliding in or creates a new window, which then becomes the one a single static pointer
 * refers to. A repeating show timer moves the window upward through NextHintTop. When the window
 * is in place, that timer stops and a single-shot close timer starts with the longest close time
 * gathered so far. Closing stops both timers and clears the static pointer, and WA_DeleteOnClose
 * deletes the window.
 */
#include "ui/talk/TfrmHintNotice.h"

#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/talk/logic/HintNoticeRules.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int HintWidth = 239;
constexpr int HintHeight = 166;
// A merged burst keeps its newest lines; nobody reads two hundred presence lines.
constexpr int MaxJoinedEntries = 50;

QPointer<TfrmHintNotice>& CurrentHint()
{
    // QPointer becomes null by itself when the window it points to is deleted.
    static QPointer<TfrmHintNotice> Hint;
    return Hint;
}

QRect WorkAreaOf(const QWidget* Anchor)
{
    const QScreen* Screen = Anchor ? Anchor->screen() : nullptr;
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    // The fixed area is used only when neither the anchor's screen nor a primary screen is known.
    return Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TfrmHintNotice* TfrmHintNotice::ShowHintNotice(const QString& Title, const QString& Html,
                                               int CloseAfterMs, const QWidget* Anchor)
{
    TfrmHintNotice* Sliding = CurrentHint();
    // A reminder already in place and waiting to close is not joined, so the new text gets its own
    // window.
    if (Sliding && !Sliding->IsSliding())
        Sliding = nullptr;
    const auto SlidingTitle = Sliding ? std::optional<QString>(Sliding->Title()) : std::nullopt;
    if (PlanHint(SlidingTitle, Title) == THintPlacement::JoinSliding) {
        Sliding->Join(Html, CloseAfterMs);
        return Sliding;
    }
    // It has no parent, so it is a top-level window, and WA_DeleteOnClose frees it.
    auto* Hint = new TfrmHintNotice(Title, Html, CloseAfterMs, WorkAreaOf(Anchor));
    Hint->show();
    return Hint;
}

TfrmHintNotice* TfrmHintNotice::Current()
{
    return CurrentHint();
}

TfrmHintNotice::TfrmHintNotice(const QString& Title, const QString& Html, int CloseAfterMs,
                               const QRect& WorkArea)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      FWorkArea(WorkArea), FCloseAfterMs(CloseAfterMs)
{
    setObjectName(QStringLiteral("frmHintNotice"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Together with WindowDoesNotAcceptFocus and NoFocus, showing the reminder leaves keyboard
    // focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("公告"));
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("#frmHintNotice{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                 "stop:0 #DDEBFA,stop:1 #FFFFFF);border:1px solid #6A8CC0}"));

    // Titles name rooms and users: text, never markup.
    FTitle = new QLabel(Title, this);
    FTitle->setTextFormat(Qt::PlainText);
    FTitle->setStyleSheet(QStringLiteral("color:navy;font-weight:bold"));
    FClose = new QLabel(QStringLiteral("✕"), this);
    FClose->setTextFormat(Qt::PlainText);
    FClose->setFixedSize(18, 18);
    FClose->setAlignment(Qt::AlignCenter);
    FClose->setCursor(Qt::PointingHandCursor);
    // The close mark is a plain label, so its click is caught in eventFilter.
    FClose->installEventFilter(this);
    FBody = new RichHtmlView(this);
    FBody->setObjectName(QStringLiteral("WebContent"));
    FBody->setFocusPolicy(Qt::NoFocus);
    FBody->setFixedSize(231, 129);
    FBody->SetMaxEntries(MaxJoinedEntries);
    FBody->Navigate(QStringLiteral("about:blank"));
    WriteHtmlToWeb(*FBody, Html, false, false);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 2, 4, 4);
    Layout->setSpacing(2);
    auto* Top = new QHBoxLayout;
    Top->addWidget(FTitle, 1);
    Top->addWidget(FClose);
    Layout->addLayout(Top);
    Layout->addWidget(FBody);

    // Example: a work area of (0,0,1920,1040) gives a start at x 1679 and y 1040, just under the
    // bottom edge. The resting top is 1040 - 166 = 874.
    setGeometry(HintStartGeometry(FWorkArea, HintWidth, HintHeight));
    setFixedSize(HintWidth, HintHeight);
    connect(&FTmrShow, &QTimer::timeout, this, &TfrmHintNotice::Slide);
    FTmrClose.setSingleShot(true);
    connect(&FTmrClose, &QTimer::timeout, this, &QWidget::close);
    FTmrShow.start(TimerIntervals().HintSlide);
    // The newest reminder takes over the static pointer, so an older one still sliding can no
    // longer be joined.
    CurrentHint() = this;
}

TfrmHintNotice::~TfrmHintNotice() = default;

QString TfrmHintNotice::Title() const
{
    return FTitle->text();
}

void TfrmHintNotice::Join(const QString& Html, int CloseAfterMs)
{
    ++FJoined;
    // Example: a reminder with 5000 ms joined by one with 8000 ms keeps 8000, and a later join
    // with 3000 ms still leaves 8000.
    FCloseAfterMs = qMax(FCloseAfterMs, CloseAfterMs);
    // A joined burst is more than the box holds: it may be scrolled.
    WriteHtmlToWeb(*FBody, Html, true, true);
}

void TfrmHintNotice::Slide()
{
    // One tick climbs 5 pixels until the top is no longer below the resting top that NextHintTop
    // computes.
    const std::optional<int> Top = NextHintTop(y(), FWorkArea, height());
    if (Top) {
        move(x(), *Top);
        return;
    }
    FTmrShow.stop();
    // The countdown starts only here, so text joined during the slide gets its full time after
    // arrival.
    FTmrClose.start(FCloseAfterMs);
}

bool TfrmHintNotice::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FClose && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        close();
        // The release is consumed because the window is closing.
        return true;
    }
    return QFrame::eventFilter(Watched, Event);
}

void TfrmHintNotice::closeEvent(QCloseEvent* Event)
{
    FTmrShow.stop();
    // Stopping both timers keeps a queued tick from moving or re-closing a window that is being
    // deleted.
    FTmrClose.stop();
    // Any reminder closing clears the reference, even when a newer one is still open.
    CurrentHint() = nullptr;
    QFrame::closeEvent(Event);
}
