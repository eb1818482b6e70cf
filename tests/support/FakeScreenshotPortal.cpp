/*
 * Registers on the given bus under the portal's service name and object path. It answers each
 * Screenshot call by returning a request path and then sending a Response signal on that path.
 */
#include "support/FakeScreenshotPortal.h"

#include <QTimer>
#include <QUrl>

namespace quillon::test {

FakeScreenshotPortal::FakeScreenshotPortal(QDBusConnection Bus, QString Picture)
    : FBus(std::move(Bus))
    , FPicture(std::move(Picture))
{
    FRegistered = FBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                  FBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                      QDBusConnection::ExportAllSlots);
}

QDBusObjectPath FakeScreenshotPortal::Screenshot(const QString&, const QVariantMap& Options,
                                                 const QDBusMessage& Message)
{
    Requests.append(Options);
    // The request path comes from the caller's unique name: ":1.42" becomes "1_42", giving
    // .../request/1_42/ followed by the handle_token option.
    QString Sender = Message.service().mid(1);
    Sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString Path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + Sender +
                         QLatin1Char('/') + Options.value(QStringLiteral("handle_token")).toString();
    if (Mute)
        return QDBusObjectPath(Path);
    // The real service answers after the call has returned, often much later.
    QTimer::singleShot(0, this, [this, Path] {
        QDBusMessage Response = QDBusMessage::createSignal(
            Path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The response code is 1 for a refusal and 0 otherwise, and the uri is sent either way.
        Response << uint(Refuse ? 1 : 0)
                 << QVariantMap{{QStringLiteral("uri"), QUrl::fromLocalFile(FPicture).toString()}};
        FBus.send(Response);
    });
    return QDBusObjectPath(Path);
}

} // namespace quillon::test
