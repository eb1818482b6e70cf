#pragma once

#include "platform/screen/IScreenGrabber.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class QDBusMessage;

// Asks the desktop's screenshot service (org.freedesktop.portal.Screenshot) for a picture of
// the whole desktop: the one way a Wayland session lets an ordinary program see the screen.
// The service answers on a request object with a file address; the picture is cut into one
// shot per screen so the region picker works the same as with a direct grab. Without a bus
// given, the session bus is joined at the first request, not before. A service that never
// answers ends the request with no picture after a while, so the window the user hid comes
// back; the picture file the service wrote is deleted once it has been read.
class TPortalScreenGrabber : public QObject, public IScreenGrabber
{
    Q_OBJECT
public:
    explicit TPortalScreenGrabber(std::optional<QDBusConnection> Bus = std::nullopt,
                                  QObject* Parent = nullptr);

    void Grab(std::function<void(TScreenShots)> Done) override;

    static constexpr int DefaultAnswerTimeoutMs = 60000;
    // How long the service may take to answer, the user's confirmation included.
    void SetAnswerTimeout(int Ms) { FGiveUp.setInterval(Ms); }

    // Cuts a picture of the whole desktop (Desktop in device-independent pixels) into the
    // parts each screen shows.
    static TScreenShots SplitDesktop(const QImage& Picture, const QRect& Desktop,
                                     const QList<QRect>& Screens);

private Q_SLOTS:
    void OnResponse(uint Response, const QVariantMap& Results);

private:
    void Finish(TScreenShots Shots);
    QString RequestPath(const QString& Token) const;

    std::optional<QDBusConnection> FBus;
    QString FRequestPath;
    std::function<void(TScreenShots)> FDone;
    QTimer FGiveUp;
};
