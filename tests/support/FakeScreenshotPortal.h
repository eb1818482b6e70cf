#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

namespace quillon::test {

// Plays the desktop's screenshot service on a test bus: every request is answered on its
// request object with the address of Picture, or with a refusal when Refuse is set, or never
// when Mute is set.
class FakeScreenshotPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    FakeScreenshotPortal(QDBusConnection Bus, QString Picture);
    bool Registered() const { return FRegistered; }

    bool Refuse = false;
    bool Mute = false;
    QList<QVariantMap> Requests;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString& ParentWindow, const QVariantMap& Options,
                               const QDBusMessage& Message);

private:
    QDBusConnection FBus;
    QString FPicture;
    bool FRegistered = false;
};

} // namespace quillon::test
