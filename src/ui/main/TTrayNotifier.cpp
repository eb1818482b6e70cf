#include "ui/main/TTrayNotifier.h"

#include "ui/main/TLoginInfo.h"

#include <QApplication>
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
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    FIcon = new QSystemTrayIcon(this);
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
    ++FUnread;
    Refresh();
    if (FNotify)
        FNotify(From, Preview(Html));
}

void TTrayNotifier::BringToFront()
{
    FMain.showNormal();
    FMain.raise();
    FMain.activateWindow();
    MarkRead();
}

void TTrayNotifier::MarkRead()
{
    if (FUnread == 0)
        return;
    FUnread = 0;
    Refresh();
}

QString TTrayNotifier::ToolTip() const
{
    return FUnread ? QStringLiteral("%1 - %2 条未读消息").arg(AppTitle).arg(FUnread) : AppTitle;
}

void TTrayNotifier::Refresh()
{
    if (FIcon)
        FIcon->setToolTip(ToolTip());
}
