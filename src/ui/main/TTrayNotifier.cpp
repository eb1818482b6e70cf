/*
 * Keeps unread counts for talk messages and for each room, and shows them in the tray icon's tool
 * tip. It also raises a notification for each talk message that arrives unseen. TalkMessage and
 * RoomMessage raise the counts, and MarkRead, RoomRead and BringToFront lower them. Each of these
 * ends in Refresh, which does nothing when no icon exists. The menu is built either way, but the
 * icon and the default notifier are made only when a tray exists at construction.
 */
#include "ui/main/TTrayNotifier.h"

#include "ui/main/logic/TLoginInfo.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QWindow>
#include <QSystemTrayIcon>
#include <QWidget>

#include <utility>

namespace
{
constexpr int PreviewChars = 80;

// A message's words without its markup: tags dropped (an <img> becomes "[图片]"), the common
// entities read, white space collapsed, cut to a line.
QString Preview(const QString& Html)
{
    QString Text;
    // Example: "<p>a&amp;b</p><img src=x>" becomes " a&amp;b [图片] " and finally "a&b [图片]". A "<"
    // with no closing ">" ends the text there.
    for (qsizetype I = 0; I < Html.size(); ++I) {
        if (Html[I] != u'<') {
            Text += Html[I];
            continue;
        }
        const qsizetype End = Html.indexOf(u'>', I);
        if (Html.mid(I + 1, 3).compare(QLatin1String("img"), Qt::CaseInsensitive) == 0)
            Text += QStringLiteral("[图片]");
        Text += u' ';
        if (End < 0)
            break;
        I = End;
    }
    // &amp; is replaced last, so "&amp;lt;" ends as the text "&lt;" and not as "<".
    for (const auto& [Entity, Char] : {std::pair{"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'},
                                       {"&#39;", u'\''}, {"&nbsp;", u' '}, {"&amp;", u'&'}})
        Text.replace(QLatin1String(Entity), QChar(Char));
    Text = Text.simplified();
    if (Text.size() > PreviewChars)
        Text = Text.left(PreviewChars) + QStringLiteral("…");
    return Text;
}
} // namespace

TTrayNotifier::TTrayNotifier(QWidget& Main, TNotify Notify)
    : QObject(&Main), FMain(Main), FNotify(std::move(Notify))
{
    // Any window of ours coming to the front means the user is reading.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* Window) {
        if (Window)
            MarkRead();
    });
    // The default test for HidesOnClose, which SetTrayAvailable can replace.
    FTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    FMenu = new QMenu(&Main);
    FMenu->addAction(QStringLiteral("显示主窗口"), this, &TTrayNotifier::BringToFront);
    FMenu->addAction(QStringLiteral("退出"), this, [this] {
        if (FQuit)
            FQuit();
    });
    // With no tray, FIcon stays null and FNotify stays as given, possibly empty, so talk messages
    // may only be counted.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    FIcon = new QSystemTrayIcon(this);
    FIcon->setContextMenu(FMenu);
    FIcon->setIcon(QApplication::windowIcon().isNull() ? Main.style()->standardIcon(QStyle::SP_ComputerIcon)
                                                       : QApplication::windowIcon());
    connect(FIcon, &QSystemTrayIcon::activated, this, &TTrayNotifier::BringToFront);
    connect(FIcon, &QSystemTrayIcon::messageClicked, this, &TTrayNotifier::BringToFront);
    if (!FNotify)
        // Notification services may read markup in the body; the text goes as text.
        FNotify = [this](const QString& Title, const QString& Text) {
            FIcon->showMessage(Title.toHtmlEscaped(), Text.toHtmlEscaped());
        };
    Refresh();
    FIcon->show();
}

void TTrayNotifier::TalkMessage(const QString& From, const QString& Html, bool IsHistory, bool InFront)
{
    if (IsHistory || InFront)
        return;
    ++FTalkUnread;
    Refresh();
    if (FNotify)
        FNotify(From, Preview(Html));
}

void TTrayNotifier::RoomMessage(int RoomID, bool IsHistory, bool RoomActive)
{
    if (IsHistory || RoomActive)
        return;
    ++FRoomUnread[RoomID];
    Refresh();
}

// Coming back from the tray is coming back to everything that waited.
void TTrayNotifier::BringToFront()
{
    FMain.showNormal();
    FMain.raise();
    FMain.activateWindow();
    FRoomUnread.clear();
    MarkRead();
    Refresh();
}

void TTrayNotifier::MarkRead()
{
    if (FTalkUnread == 0)
        return;
    FTalkUnread = 0;
    Refresh();
}

void TTrayNotifier::RoomRead(int RoomID)
{
    // erase returns how many entries it removed, so a room with nothing unread causes no refresh.
    if (FRoomUnread.erase(RoomID))
        Refresh();
}

int TTrayNotifier::Unread() const
{
    int total = FTalkUnread;
    for (const auto& [room, count] : FRoomUnread)
        total += count;
    return total;
}

int TTrayNotifier::UnreadInRoom(int RoomID) const
{
    const auto found = FRoomUnread.find(RoomID);
    return found == FRoomUnread.end() ? 0 : found->second;
}

bool TTrayNotifier::HidesOnClose(bool CloseToTray) const
{
    // An empty FTrayAvailable counts as no tray.
    return CloseToTray && FTrayAvailable && FTrayAvailable();
}

QString TTrayNotifier::ToolTip() const
{
    const int unread = Unread();
    // Example: with 3 unread this gives AppTitle followed by " - 3 条未读消息"; with 0 it gives
    // AppTitle alone.
    return unread ? QStringLiteral("%1 - %2 条未读消息").arg(AppTitle).arg(unread) : AppTitle;
}

void TTrayNotifier::Refresh()
{
    if (FIcon)
        FIcon->setToolTip(ToolTip());
}
