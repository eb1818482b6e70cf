#pragma once

#include "platform/screen/IScreenGrabber.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

// Asks the desktop's screenshot service (org.freedesktop.portal.Screenshot) for a picture of
// the whole desktop: the one way a Wayland session lets an ordinary program see the screen.
// The service answers on a request object with a file address; the picture is cut into one
// shot per screen so the region picker works the same as with a direct grab.
class TPortalScreenGrabber : public QObject, public IScreenGrabber
{
    Q_OBJECT
public:
    explicit TPortalScreenGrabber(QDBusConnection Bus = QDBusConnection::sessionBus(),
                                  QObject* Parent = nullptr);

    void Grab(std::function<void(TScreenShots)> Done) override;

    // Cuts a picture of the whole desktop (Desktop in device-independent pixels) into the
    // parts each screen shows.
    static TScreenShots SplitDesktop(const QImage& Picture, const QRect& Desktop,
                                     const QList<QRect>& Screens);

private Q_SLOTS:
    void OnResponse(uint Response, const QVariantMap& Results);

private:
    void Finish(TScreenShots Shots);
    QString RequestPath(const QString& Token) const;

    QDBusConnection FBus;
    QString FRequestPath;
    std::function<void(TScreenShots)> FDone;
};
