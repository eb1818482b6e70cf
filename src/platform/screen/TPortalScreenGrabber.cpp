/*
 * Gets a screenshot from the desktop portal over D-Bus. Grab first listens on the request object
 * it predicts, then calls Screenshot and starts a give-up timer. An answer, a timeout or a failed
 * call all end in Finish, which hands Done its shots and drops the subscription. Only one request
 * runs at a time, and SplitDesktop cuts the single picture into one shot per screen.
 */
#include "platform/screen/TPortalScreenGrabber.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QUuid>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QRect DesktopOf(const QList<QRect>& Screens)
{
    QRect Desktop;
    // Unites all screen rectangles; with no screens the result stays empty and SplitDesktop
    // returns nothing.
    for (const QRect& Screen : Screens)
        Desktop = Desktop.united(Screen);
    return Desktop;
}

} // namespace

TPortalScreenGrabber::TPortalScreenGrabber(std::optional<QDBusConnection> Bus, QObject* Parent)
    : QObject(Parent)
    , FBus(std::move(Bus))
{
    FGiveUp.setSingleShot(true);
    FGiveUp.setInterval(DefaultAnswerTimeoutMs);
    // A timeout ends the request the same way a refusal does, with an empty list.
    connect(&FGiveUp, &QTimer::timeout, this, [this] { Finish({}); });
}

QString TPortalScreenGrabber::RequestPath(const QString& Token) const
{
    // The service names the request object after the caller's bus name and the token, so the
    // answer can be listened for before the call is made and none is missed.
    QString Sender = FBus->baseService().mid(1);
    Sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + Sender + QLatin1Char('/') + Token;
}

void TPortalScreenGrabber::Grab(std::function<void(TScreenShots)> Done)
{
    if (!FBus)
        FBus = QDBusConnection::sessionBus();
    // A caller who asks while a request is already waiting, or when there is no bus, gets an empty
    // answer at once, and any running request is left alone.
    if (FDone || !FBus->isConnected()) {
        Done({});
        return;
    }
    FDone = std::move(Done);
    FGiveUp.start();
    const QString Token =
        QStringLiteral("quillon") + QUuid::createUuid().toString(QUuid::Id128);
    FRequestPath = RequestPath(Token);
    FBus->connect(PortalService, FRequestPath, RequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));

    QDBusMessage Call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       ScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    // No parent window is named, and interactive false asks for a plain picture with no dialog for
    // choosing options.
    Call << QString() << QVariantMap{{QStringLiteral("handle_token"), Token},
                                     {QStringLiteral("interactive"), false}};
    auto* Watcher = new QDBusPendingCallWatcher(FBus->asyncCall(Call), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
        W->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> Reply = *W;
        // A failed call means no answer will come, so the request ends now.
        if (Reply.isError()) {
            Finish({});
            return;
        }
        // Older services chose the request path themselves.
        const QString Path = Reply.value().path();
        // FDone is checked because the answer may already have arrived on the predicted path; if
        // the service chose another path, the listener moves there.
        if (FDone && Path != FRequestPath) {
            FBus->disconnect(PortalService, FRequestPath, RequestInterface,
                            QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
            FRequestPath = Path;
            FBus->connect(PortalService, FRequestPath, RequestInterface,
                         QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
        }
    });
}

void TPortalScreenGrabber::OnResponse(uint Response, const QVariantMap& Results)
{
    // Any non-zero code, such as the user declining, gives no picture.
    if (Response != 0) {
        Finish({});
        return;
    }
    const QUrl Address(Results.value(QStringLiteral("uri")).toString());
    QImage Picture;
    // Only a local file is read; any other address leaves Picture null and the result empty.
    if (Address.isLocalFile()) {
        Picture = QImage(Address.toLocalFile());
        // The service leaves its picture of the whole desktop behind; it is ours to remove.
        QFile::remove(Address.toLocalFile());
    }
    QList<QRect> Screens;
    for (QScreen* Screen : QGuiApplication::screens())
        Screens.append(Screen->geometry());
    Finish(Picture.isNull() ? TScreenShots{} : SplitDesktop(Picture, DesktopOf(Screens), Screens));
}

void TPortalScreenGrabber::Finish(TScreenShots Shots)
{
    // A second ending, such as the timer firing after the answer, finds FDone empty and does
    // nothing.
    if (!FDone)
        return;
    FGiveUp.stop();
    FBus->disconnect(PortalService, FRequestPath, RequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    // FDone is emptied before Done runs, so a Grab called from inside Done starts a new request
    // instead of being refused.
    std::function<void(TScreenShots)> Done = std::move(FDone);
    FDone = nullptr;
    Done(std::move(Shots));
}

TScreenShots TPortalScreenGrabber::SplitDesktop(const QImage& Picture, const QRect& Desktop,
                                                const QList<QRect>& Screens)
{
    if (Picture.isNull() || Desktop.isEmpty())
        return {};
    // One scale, taken from the widths, serves both axes. Two 1920×1080 screens side by side make
    // a 3840-wide desktop, so a 7680-pixel picture gives Scale 2, and the right screen becomes the
    // part at (3840, 0) sized 3840×2160.
    const qreal Scale = qreal(Picture.width()) / Desktop.width();
    TScreenShots Shots;
    for (const QRect& Screen : Screens) {
        const QRect Part(qRound((Screen.x() - Desktop.x()) * Scale),
                         qRound((Screen.y() - Desktop.y()) * Scale), qRound(Screen.width() * Scale),
                         qRound(Screen.height() * Scale));
        Shots.append({Screen, Picture.copy(Part)});
    }
    return Shots;
}
