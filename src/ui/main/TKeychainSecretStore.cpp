/*
 * Implements the secret-store interface over qtkeychain by queuing password jobs on the store's
 * own worker and running them one after another. Run appends a call on the worker's thread, and
 * StartNext pops one call, starts its job and arms a time limit. Whichever of the job's end or the
 * limit comes first answers the caller and starts the next call. The four public operations wrap
 * their jobs and map the qtkeychain error to the caller's result. Answers are posted back as
 * queued calls to the worker object, which lives on the store's thread. The first availability
 * probe caches its result in FAvailable, and a cached false makes Run refuse every later job
 * without starting one.
 */
#include "ui/main/TKeychainSecretStore.h"

#include "core/DebugOutput.h"

#include <QTimer>
#include <chrono>
#include <memory>
#include <qt6keychain/keychain.h>

struct TKeychainSecretStore::TAnswer
{
    // The default error stands for "no answer": a timed-out call is settled with this default.
    QKeychain::Error Error = QKeychain::OtherError;
    QString Text; // what a read found
};

namespace {

// Past the service's own time limit for one call.
constexpr std::chrono::seconds AnswerWait{30};

bool NoSessionBus()
{
    return qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(const QString& Service) : FService(Service) {}

void TKeychainSecretStore::Run(TMakeJob Make, TAnswered Answered)
{
    // A cached "unavailable" also short-circuits the call, but the answer is still delivered as a
    // queued call, never inline.
    if (NoSessionBus() || FAvailable == false) {
        Answer(Answered, TAnswer{QKeychain::NoBackendAvailable, {}});
        return;
    }
    // Both the queue and the running flag are touched only on the worker's thread, which is why
    // the append is posted there.
    FWorker.Post([this, Call = TCall{std::move(Make), std::move(Answered)}]() mutable {
        FCalls.push_back(std::move(Call));
        if (!FJobRunning)
            StartNext();
    });
}

void TKeychainSecretStore::StartNext()
{
    if (FCalls.empty()) {
        FJobRunning = false;
        return;
    }
    FJobRunning = true;
    // The call leaves the queue before its job starts, so FCalls holds only waiting calls.
    TCall Call = std::move(FCalls.front());
    FCalls.pop_front();
    // Whichever comes first, the job's end or the time limit, settles the call.
    auto Settled = std::make_shared<bool>(false);
    // The shared flag makes the second of the two settlers do nothing. A job that finishes after
    // its time limit neither answers twice nor starts another call.
    auto Settle = [this, Settled, Answered = Call.Answered](const TAnswer& Result) {
        if (*Settled)
            return;
        *Settled = true;
        Answer(Answered, Result);
        StartNext();
    };
    // The job is parented to the worker's home object, so it lives on the worker's thread and its
    // finished signal arrives there.
    QKeychain::Job* Job = Call.Make(FWorker.Home());
    Job->setAutoDelete(true);
    QObject::connect(
        Job, &QKeychain::Job::finished, FWorker.Home(), [Settle](QKeychain::Job* Done) {
            // A missing entry is a normal outcome for reads and probes, so it is not logged.
            if (Done->error() != QKeychain::NoError && Done->error() != QKeychain::EntryNotFound)
                LogWarning(lcUi(), QStringLiteral("secret store: %1").arg(Done->errorString()));
            TAnswer Result{Done->error(), {}};
            if (auto* Read = qobject_cast<QKeychain::ReadPasswordJob*>(Done))
                Result.Text = Read->textData();
            Settle(Result);
        });
    // After the limit the next call starts even if this job is still pending with the service.
    QTimer::singleShot(AnswerWait, FWorker.Home(), [Settle] {
        LogWarning(lcUi(), QStringLiteral("secret store: no answer from the service"));
        Settle(TAnswer{});
    });
    Job->start();
}

void TKeychainSecretStore::Answer(const TAnswered& Answered, const TAnswer& Result)
{
    // The worker object itself lives on the store's thread.
    QMetaObject::invokeMethod(
        &FWorker, [Answered, Result] { Answered(Result); }, Qt::QueuedConnection);
}

void TKeychainSecretStore::CheckAvailable(QObject* Context, TAvailableHandler Done)
{
    auto Deliver = WhileAlive(Context, std::move(Done));
    // A cached result is still delivered asynchronously, with an empty answer the lambda ignores.
    if (FAvailable) {
        Answer([Deliver, Available = *FAvailable](const TAnswer&) { Deliver(Available); }, {});
        return;
    }
    Run(
        [this](QObject* Parent) {
            auto* Job = new QKeychain::ReadPasswordJob(FService, Parent);
            // A read of a fixed key tests the service; the key's value is never used.
            Job->setKey(QStringLiteral("~probe"));
            return Job;
        },
        [this, Deliver](const TAnswer& Probe) {
            // "Entry not found" still proves the service answered, so it counts as available, just
            // like success.
            const bool Available =
                Probe.Error == QKeychain::NoError || Probe.Error == QKeychain::EntryNotFound;
            // Only the first probe result is stored.
            if (!FAvailable)
                FAvailable = Available;
            Deliver(Available);
        });
}

void TKeychainSecretStore::ReadPassword(const QString& UserName, QObject* Context,
                                        TReadHandler Done)
{
    auto Deliver = WhileAlive(Context, std::move(Done));
    // An empty user name never reaches the service and answers "nothing" asynchronously; the write
    // and remove paths below answer in the same way.
    if (UserName.isEmpty()) {
        Answer([Deliver](const TAnswer&) { Deliver(std::nullopt); }, {});
        return;
    }
    Run(
        [this, UserName](QObject* Parent) {
            auto* Job = new QKeychain::ReadPasswordJob(FService, Parent);
            Job->setKey(UserName);
            return Job;
        },
        [Deliver](const TAnswer& Read) {
            // Any error, including a missing entry or a timeout, reads as no password.
            Deliver(Read.Error == QKeychain::NoError ? std::optional(Read.Text) : std::nullopt);
        });
}

void TKeychainSecretStore::WritePassword(const QString& UserName, const QString& Password,
                                         QObject* Context, TWriteHandler Done)
{
    auto Deliver = WhileAlive(Context, std::move(Done));
    if (UserName.isEmpty()) {
        Answer([Deliver](const TAnswer&) { Deliver(false); }, {});
        return;
    }
    Run(
        [this, UserName, Password](QObject* Parent) {
            auto* Job = new QKeychain::WritePasswordJob(FService, Parent);
            Job->setKey(UserName);
            Job->setTextData(Password);
            return Job;
        },
        [Deliver](const TAnswer& Written) { Deliver(Written.Error == QKeychain::NoError); });
}

void TKeychainSecretStore::RemovePassword(const QString& UserName, QObject* Context,
                                          TDoneHandler Done)
{
    auto Deliver = WhileAlive(Context, std::move(Done));
    if (UserName.isEmpty()) {
        // Removal reports completion only, so failures and timeouts look like success to the
        // caller.
        Answer([Deliver](const TAnswer&) { Deliver(); }, {});
        return;
    }
    Run(
        [this, UserName](QObject* Parent) {
            auto* Job = new QKeychain::DeletePasswordJob(FService, Parent);
            Job->setKey(UserName);
            return Job;
        },
        [Deliver](const TAnswer&) { Deliver(); });
}
