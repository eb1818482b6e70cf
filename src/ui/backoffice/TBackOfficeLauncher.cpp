/*
 * Runs each back-office menu command against one shared session, opening the connection on demand
 * and repeating the command once it is open. Every command first passes through EnsureSession,
 * which replaces the session when the viewer changes, starts the opening and registers the
 * command's own call as the retry; until then the command returns without doing anything. Modal
 * windows run their exec loop and then call DisconnectUnlessInUse. The customer window, the expert
 * window and the advisor read are held in guarded pointers that keep the connection open while any
 * of them exists.
 */
#include "ui/backoffice/TBackOfficeLauncher.h"

#include "backoffice/TCustomerStore.h"
#include "ui/backoffice/TWindowJobs.h"
#include "ui/backoffice/TfrmChangePassword.h"
#include "ui/backoffice/TfrmCustomer.h"
#include "ui/backoffice/TfrmDept.h"
#include "ui/backoffice/TfrmExpert.h"
#include "ui/backoffice/TfrmLoginLog.h"
#include "ui/backoffice/TfrmOperator.h"
#include "ui/backoffice/TfrmRoomSchedule.h"
#include "ui/backoffice/TfrmSubscribers.h"
#include "ui/common/TMessageBoxService.h"

#include <QWidget>

TBackOfficeLauncher::TBackOfficeLauncher(TBackOfficeSettings Settings,
                                         TBackOfficeSession::TPasswordSource Password,
                                         TCompleteSettings Complete)
    : FSettings(std::move(Settings)), FPassword(std::move(Password)), FComplete(std::move(Complete))
{}

// The windows are deleted in this body, before any member, including the session, is destroyed.
// FClosing stops the expert window's destroyed handler from disconnecting during this teardown.
TBackOfficeLauncher::~TBackOfficeLauncher()
{
    // The windows work on the session's connection, so they go first.
    FClosing = true;
    // Deleting a null pointer does nothing, so windows that are already gone are skipped.
    delete FCustomers.data();
    delete FExperts.data();
    // FAdvisorRead is the hidden carrier of a pending read; deleting it also deletes its jobs
    // object through its destroyed connection.
    delete FAdvisorRead.data();
}

TfrmCustomer* TBackOfficeLauncher::OpenCustomers(const TBackOfficeViewer& Viewer,
                                                 const QString& TitlePrefix, QWidget* Parent)
{
    // An open window is reused only for the same viewer; for another viewer, EnsureSession retires
    // it and a new one is built.
    if (FCustomers && SessionIsFor(Viewer)) {
        FCustomers->showMaximized();
        FCustomers->raise();
        FCustomers->activateWindow();
        return FCustomers;
    }
    // While the connection opens, this returns null. Once it is open, the retry calls
    // OpenCustomers again, which now finds the database open and creates the window.
    if (!EnsureSession(Viewer, Parent, TCommand::Customers,
                       [=, this] { OpenCustomers(Viewer, TitlePrefix, Parent); }))
        return nullptr;
    // FCustomers becomes null by itself when the window is destroyed.
    FCustomers = new TfrmCustomer(*FSession, TitlePrefix, Parent);
    FCustomers->showMaximized();
    return FCustomers;
}

TfrmCustomer* TBackOfficeLauncher::Customers() const
{
    return FCustomers;
}

void TBackOfficeLauncher::DisconnectUnlessInUse()
{
    // A non-null guarded pointer means a window or a read still works on the connection. Without a
    // session there is nothing to close.
    if (FSession && !FCustomers && !FExperts && !FAdvisorRead)
        FSession->Disconnect();
}

void TBackOfficeLauncher::OpenDepartments(const TBackOfficeViewer& Viewer,
                                          const QList<TModuleItem>& MenuItems, QWidget* Parent)
{
    if (!EnsureSession(Viewer, Parent, TCommand::Departments,
                       [=, this] { OpenDepartments(Viewer, MenuItems, Parent); }))
        return;
    {
        // The braces destroy the dialog before DisconnectUnlessInUse runs.
        TfrmDept Window(*FSession, ModuleEditorDialog(MenuItems), Parent);
        Window.exec();
    }
    DisconnectUnlessInUse();
}

bool TBackOfficeLauncher::SessionIsFor(const TBackOfficeViewer& Viewer) const
{
    // Only user id and user type are compared; other viewer fields never force a new session.
    return FSession && FSession->Viewer().UserID == Viewer.UserID &&
           FSession->Viewer().UserType == Viewer.UserType;
}

void TBackOfficeLauncher::RetireSession()
{
    // The previous viewer's windows close. One may be inside a dialog of its own, so each goes
    // later, and the session it works on stays until the last of them is gone.
    const std::shared_ptr<TBackOfficeSession> Old(std::move(FSession));
    for (QWidget* Window :
         {static_cast<QWidget*>(FCustomers.data()), static_cast<QWidget*>(FExperts.data())}) {
        if (!Window)
            continue;
        // The empty lambda's copy of Old lives in the connection until the window emits destroyed.
        // The session therefore outlives each deferred window and is destroyed when the last copy
        // is released.
        QObject::connect(Window, &QObject::destroyed, [Old] {});
        Window->close();
        // The window may be running a nested dialog loop, so deletion waits for the event loop.
        Window->deleteLater();
    }
    // Cleared at once, so the launcher no longer reaches the retiring windows while their deletion
    // is pending.
    FCustomers = nullptr;
    FExperts = nullptr;
    // What waited for the old connection is not for the new viewer.
    if (Old)
        Old->DropWaiting();
}

bool TBackOfficeLauncher::EnsureSession(const TBackOfficeViewer& Viewer, QWidget* Parent,
                                        TCommand Command, std::function<void()> Retry)
{
    if (!SessionIsFor(Viewer)) {
        RetireSession();
        // The new session starts closed, and no command waits on it yet.
        FSession = std::make_unique<TBackOfficeSession>(FSettings, FPassword, Viewer, FComplete);
        FWaiting.clear();
    }
    // When the connection is already open, the caller proceeds at once and no retry is stored.
    if (FSession->Database().IsOpen())
        return true;
    // A second click while the first waits for the connection opens nothing more.
    if (!FWaiting.insert(Command).second)
        return false;
    // The callback erases Command whether or not the connection opened, so the same command can
    // try again after a failure. If Parent was given and has since been destroyed, the retry is
    // dropped; a null Parent always retries on success.
    FSession->EnsureConnected(Parent, [this, Command, Guard = QPointer<QWidget>(Parent),
                                       HadParent = Parent != nullptr,
                                       Retry = std::move(Retry)](bool Connected) {
        FWaiting.erase(Command);
        if (Connected && (Guard || !HadParent))
            Retry();
    });
    // False means "not yet": the caller must return without touching the session.
    return false;
}

void TBackOfficeLauncher::OpenRoomSchedule(const TBackOfficeViewer& Viewer, QWidget* Parent)
{
    if (!EnsureSession(Viewer, Parent, TCommand::RoomSchedule,
                       [=, this] { OpenRoomSchedule(Viewer, Parent); }))
        return;
    // The temporary dialog is destroyed at the end of this statement, before the disconnect.
    TfrmRoomSchedule(*FSession, Parent).exec();
    DisconnectUnlessInUse();
}

void TBackOfficeLauncher::OpenAccounts(const TBackOfficeViewer& Viewer,
                                       const QList<TModuleItem>& MenuItems, QWidget* Parent)
{
    if (!EnsureSession(Viewer, Parent, TCommand::Accounts,
                       [=, this] { OpenAccounts(Viewer, MenuItems, Parent); }))
        return;
    {
        TfrmOperator Window(*FSession, ModuleEditorDialog(MenuItems), Parent);
        Window.exec();
    }
    DisconnectUnlessInUse();
}

bool TBackOfficeLauncher::ChangePassword(const TBackOfficeViewer& Viewer,
                                         const QString& TitlePrefix, QWidget* Parent)
{
    if (!EnsureSession(Viewer, Parent, TCommand::ChangePassword,
                       [=, this] { ChangePassword(Viewer, TitlePrefix, Parent); }))
        return false;
    TfrmChangePassword Dialog(*FSession, TitlePrefix, Parent);
    const bool Changed = Dialog.exec() == QDialog::Accepted;
    // A cancelled dialog leaves the connection open.
    if (Changed)
        DisconnectUnlessInUse();
    return Changed;
}

TfrmExpert* TBackOfficeLauncher::OpenExperts(const TBackOfficeViewer& Viewer,
                                             const QString& TitlePrefix, TExpertFileServer Files,
                                             QWidget* Parent)
{
    if (FExperts && SessionIsFor(Viewer)) {
        FExperts->show();
        FExperts->raise();
        FExperts->activateWindow();
        return FExperts;
    }
    if (!EnsureSession(Viewer, Parent, TCommand::Experts,
                       [=, this] { OpenExperts(Viewer, TitlePrefix, Files, Parent); }))
        return nullptr;
    // The site host comes from the session's settings, which may have been completed when the
    // session opened.
    Files.SiteHost = FSession->Settings().ServiceSiteHost;
    FExperts = new TfrmExpert(*FSession, std::move(Files), TitlePrefix, Parent);
    // Disconnects only when the launcher is not being destroyed, the session is still the one the
    // window used, and no customer or expert window remains. The captured session pointer is only
    // compared, never dereferenced.
    QObject::connect(FExperts, &QObject::destroyed, [this, Session = FSession.get()] {
        if (!FClosing && FSession.get() == Session && !FCustomers && !FExperts)
            FSession->Disconnect();
    });
    FExperts->show();
    return FExperts;
}

void TBackOfficeLauncher::OpenLoginLog(const TBackOfficeViewer& Viewer, const QString& OperID,
                                       QWidget* Parent)
{
    if (!EnsureSession(Viewer, Parent, TCommand::LoginLog,
                       [=, this] { OpenLoginLog(Viewer, OperID, Parent); }))
        return;
    {
        TfrmLoginLog Window(*FSession, OperID, Parent);
        Window.exec();
    }
    DisconnectUnlessInUse();
}

void TBackOfficeLauncher::ShowCustomerAdvisor(const TBackOfficeViewer& Viewer,
                                              const QString& OperID, QWidget* Parent)
{
    // One box at a time: a second command while the first is read is the same question.
    if (FAdvisorRead || !EnsureSession(Viewer, Parent, TCommand::CustomerAdvisor,
                                       [=, this] { ShowCustomerAdvisor(Viewer, OperID, Parent); }))
        return;
    // Carries the read (never shown): the box comes after this command returns, and the read
    // goes with its window, its session or this launcher, whichever goes first.
    auto* Carrier = new QWidget(Parent);
    FAdvisorRead = Carrier;
    auto* Jobs = new TWindowJobs(*FSession, Parent ? Parent : Carrier);
    // Jobs lives exactly as long as the carrier.
    QObject::connect(Carrier, &QObject::destroyed, [Jobs] { delete Jobs; });
    // Worker() creates the worker when needed. When the worker is destroyed, by Disconnect or with
    // the session, the carrier is deleted later and Parent's cursor is reset. Carrier is the
    // context, so this handler is dropped once the carrier is gone.
    QObject::connect(&FSession->Worker(), &QObject::destroyed, Carrier, [Carrier, Parent] {
        // A session retired under the read never answers it.
        if (Parent)
            Parent->unsetCursor();
        Carrier->deleteLater();
    });
    using TRead = std::pair<std::optional<TCustomerAdvisor>, QString>;
    Jobs->Read(
        [OperID, Engine = FSession->Database().Engine()](QSqlDatabase Db) {
            TRead R;
            R.first = TCustomerStore(Db, Engine).AdvisorOf(OperID, &R.second);
            return R;
        },
        [this, Carrier, Parent](const TRead& R) {
            // Later, as closing the connection stops the worker this answer comes from.
            QMetaObject::invokeMethod(
                Carrier,
                [this, Carrier, Parent, R] {
                    // The pending state is cleared first, so DisconnectUnlessInUse sees no read
                    // and may close the connection before the box is shown.
                    FAdvisorRead = nullptr;
                    Carrier->deleteLater();
                    DisconnectUnlessInUse();
                    // Empty error text means the read succeeded; a missing advisor shows a
                    // default-constructed TCustomerAdvisor.
                    if (!R.second.isEmpty())
                        MessageBoxes().Error(R.second, Parent);
                    else
                        MessageBoxes().Information(
                            AdvisorInfoText(R.first.value_or(TCustomerAdvisor{})), Parent);
                },
                Qt::QueuedConnection);
        });
}

void TBackOfficeLauncher::OpenSubscribers(const TBackOfficeViewer& Viewer, QWidget* Parent)
{
    if (!EnsureSession(Viewer, Parent, TCommand::Subscribers,
                       [=, this] { OpenSubscribers(Viewer, Parent); }))
        return;
    {
        // As with the other modal windows, the scope ends the dialog before the connection may be
        // closed.
        TfrmSubscribers Window(*FSession, Parent);
        Window.exec();
    }
    DisconnectUnlessInUse();
}
