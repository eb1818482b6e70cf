#pragma once

#include "core/ModuleList.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TExpertFiles.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <set>

class TfrmCustomer;
class TfrmExpert;
class QWidget;

// Opens the back-office windows from the main window's menus: the connection settings are the
// ones the program read as it started, completed each time a session starts, and there is at
// most one customer window, which a second command only brings to the front.
// While the connection opens, the program goes on; each command then carries itself out once
// it is open, or is dropped when it cannot be (the user was told). Commands given again while
// they wait count once.
class TBackOfficeLauncher
{
public:
    using TCompleteSettings = TBackOfficeSession::TCompleteSettings;

    TBackOfficeLauncher(TBackOfficeSettings Settings, TBackOfficeSession::TPasswordSource Password,
                        TCompleteSettings Complete = {});
    ~TBackOfficeLauncher();

    // "客户管理": null until the connection is open; the window opens then.
    TfrmCustomer* OpenCustomers(const TBackOfficeViewer& Viewer, const QString& TitlePrefix,
                                QWidget* Parent);
    // "排课管理": the schedule editor, modal. The connection closes after it unless another
    // back-office window still works on it.
    void OpenRoomSchedule(const TBackOfficeViewer& Viewer, QWidget* Parent);
    // "部门管理", modal; MenuItems are what the permission editor offers.
    void OpenDepartments(const TBackOfficeViewer& Viewer, const QList<TModuleItem>& MenuItems,
                         QWidget* Parent);
    // "用户管理", modal.
    void OpenAccounts(const TBackOfficeViewer& Viewer, const QList<TModuleItem>& MenuItems,
                      QWidget* Parent);
    // "修改密码" of the logged-in user; true when a new one was stored (false while the
    // connection opens: the dialog opens then).
    bool ChangePassword(const TBackOfficeViewer& Viewer, const QString& TitlePrefix,
                        QWidget* Parent);
    // "专家管理": one window, brought to the front by a second command. Files names the
    // file-server account; the card's web site comes from the back-office settings.
    TfrmExpert* OpenExperts(const TBackOfficeViewer& Viewer, const QString& TitlePrefix,
                            TExpertFileServer Files, QWidget* Parent);
    // "查看上线记录" of a contact: the login log of that account, modal.
    void OpenLoginLog(const TBackOfficeViewer& Viewer, const QString& OperID, QWidget* Parent);
    // "所属财富顾问" of a customer contact: its market type, advisor and capital in a box, shown
    // once the database answers.
    void ShowCustomerAdvisor(const TBackOfficeViewer& Viewer, const QString& OperID,
                             QWidget* Parent);
    // "我的订阅" of the logged-in expert, modal.
    void OpenSubscribers(const TBackOfficeViewer& Viewer, QWidget* Parent);
    TBackOfficeSession* Session() const { return FSession.get(); }
    TfrmCustomer* Customers() const;

private:
    // The commands that may wait for the connection to open; each waits at most once.
    enum class TCommand
    {
        Customers,
        Departments,
        RoomSchedule,
        Accounts,
        ChangePassword,
        Experts,
        LoginLog,
        CustomerAdvisor,
        Subscribers,
    };

    bool SessionIsFor(const TBackOfficeViewer& Viewer) const;
    // Another viewer is taking over: the windows of the one before close.
    void RetireSession();
    // True when the viewer's connection is open. Otherwise it starts opening it (unless
    // Command already waits for it) and Retry runs once it is open, while Parent, when given,
    // still lives.
    bool EnsureSession(const TBackOfficeViewer& Viewer, QWidget* Parent, TCommand Command,
                       std::function<void()> Retry);
    // The modal windows close the connection when they close, except while a window that
    // keeps working on it is still open.
    void DisconnectUnlessInUse();

    TBackOfficeSettings FSettings;
    TBackOfficeSession::TPasswordSource FPassword;
    TCompleteSettings FComplete;
    std::unique_ptr<TBackOfficeSession> FSession;
    QPointer<TfrmCustomer> FCustomers;
    QPointer<TfrmExpert> FExperts;
    std::set<TCommand> FWaiting;
    QPointer<QWidget> FAdvisorRead;
    bool FClosing = false;
};
