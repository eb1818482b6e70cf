#pragma once

#include "core/WhileAlive.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Where a remembered password is kept: the desktop's secret service, never a settings file.
// Implementations may find no service at all (a bare session, a CI machine); then nothing can
// be kept and the login form says so.
//
// Contract: call from the thread that made the store. Every call returns at once; its handler
// runs later on that thread, from its event loop, never within the call, and only while
// Context lives (a null Context or an empty handler: nobody waits for the answer, the call is
// still carried out). Calls are carried out in the order made, so a read after a remove sees
// the removal.
class TSecretStore
{
public:
    using TAvailableHandler = std::function<void(bool Available)>;
    using TReadHandler = std::function<void(std::optional<QString> Password)>;
    using TWriteHandler = std::function<void(bool Kept)>;
    using TDoneHandler = std::function<void()>;

    virtual ~TSecretStore() = default;

    virtual void CheckAvailable(QObject* Context, TAvailableHandler Done) = 0;
    // Nothing when none is kept for the name or no service answers.
    virtual void ReadPassword(const QString& UserName, QObject* Context, TReadHandler Done) = 0;
    // Kept is false when the password could not be kept.
    virtual void WritePassword(const QString& UserName, const QString& Password,
                               QObject* Context = nullptr, TWriteHandler Done = {}) = 0;
    virtual void RemovePassword(const QString& UserName, QObject* Context = nullptr,
                                TDoneHandler Done = {}) = 0;
};
