#pragma once

#include "ui/main/logic/TSecretStore.h"

#include <QMap>
#include <QObject>
#include <deque>
#include <functional>

namespace quillon::test {

// An in-memory secret store; with Present false it behaves like a session without a secret
// service. Like the real one it answers from the event loop, never within the call, and
// carries calls out in the order made; while Held, calls wait until Release(), so a test can
// act before the answer arrives.
class FakeSecretStore : public TSecretStore
{
public:
    bool Present = true;
    bool Held = false;
    QMap<QString, QString> Passwords;

    // Carries out the calls waiting, in order, within this call.
    void Release()
    {
        Held = false;
        Flush();
    }

    void CheckAvailable(QObject* Context, TAvailableHandler Done) override
    {
        Queue([this, Deliver = WhileAlive(Context, std::move(Done))] { Deliver(Present); });
    }
    void ReadPassword(const QString& UserName, QObject* Context, TReadHandler Done) override
    {
        Queue([this, UserName, Deliver = WhileAlive(Context, std::move(Done))] {
            if (!Present || !Passwords.contains(UserName))
                Deliver(std::nullopt);
            else
                Deliver(Passwords.value(UserName));
        });
    }
    void WritePassword(const QString& UserName, const QString& Password, QObject* Context,
                       TWriteHandler Done) override
    {
        Queue([this, UserName, Password, Deliver = WhileAlive(Context, std::move(Done))] {
            if (Present)
                Passwords.insert(UserName, Password);
            Deliver(Present);
        });
    }
    void RemovePassword(const QString& UserName, QObject* Context, TDoneHandler Done) override
    {
        Queue([this, UserName, Deliver = WhileAlive(Context, std::move(Done))] {
            Passwords.remove(UserName);
            Deliver();
        });
    }

private:
    void Queue(std::function<void()> Call)
    {
        FCalls.push_back(std::move(Call));
        QMetaObject::invokeMethod(
            &FHome, [this] { Flush(); }, Qt::QueuedConnection);
    }
    void Flush()
    {
        while (!Held && !FCalls.empty()) {
            auto Call = std::move(FCalls.front());
            FCalls.pop_front();
            Call();
        }
    }

    std::deque<std::function<void()>> FCalls;
    QObject FHome; // last: its death drops the flushes still queued
};

} // namespace quillon::test
