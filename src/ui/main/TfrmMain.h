#pragma once

#include "music/TMusicPlay.h"
#include "net/TVekAppClient.h"
#include "tools/TInfoPages.h"
#include "ui/main/TWindowRegistry.h"
#include "ui/main/logic/IMainView.h"
#include "ui/main/logic/NoticeRules.h"
#include "ui/main/logic/TAppSession.h"
#include "ui/main/logic/TPictureUploads.h"
#include "ui/tools/TfrmTrade.h"
#include "weibo/TWeibo.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

struct TReceivedHtmlPolicy;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class RichHtmlView;
class TCardView;
class TTrayNotifier;
class TScreenCapture;
class TContactTreeView;
class TDataManage;
class TMainMenus;
class TMessageBoxService;
class TfrmSendWeibo;
class TLocalSettings;
class TOptionsSettings;
class TPathInfo;
class TPhoneMesWindows;
class TReconnectSupervisor;
class TBackOfficeLauncher;
class TSecretStore;
class TfrmChatMain;
class TfrmLogin;
class TfrmLoginPage;
class TfrmAdv;
struct TMessageItem;
struct TPhoneMesItem;
struct TRoomItem;

// The main window, the view of the session (which owns the client, the history store and the
// other services): it runs the login, shows the contact tree, the status bar and the link's
// wait panel, keeps the talk and shared-files registries and hosts the room hall and the
// information windows as tabs.
class TfrmMain : public QMainWindow, public IMainView
{
    Q_OBJECT

public:
    struct TDeps
    {
        TPathInfo* Paths = nullptr;            // the process-wide paths when null
        TSecretStore* Secrets = nullptr;       // required
        TMessageBoxService* Boxes = nullptr;   // the process-wide service when null
        std::unique_ptr<TVekAppClient> Client; // a new client on Options' server when null
        // Required: TVOption.ini as the program read it, and Local.ini, shared with its writers.
        const TOptionsSettings* Options = nullptr;
        TLocalSettings* Local = nullptr;
        // Shows a pop-up reminder (title, HTML, self-close time); a small pop-up when unset.
        std::function<QWidget*(const QString&, const QString&, int)> ShowHintNotice;
        // Ends the message loop; QCoreApplication::exit when unset.
        std::function<void()> ExitProcess;
        // The room music player; one on QtMultimedia, made when a room first needs it, when null.
        std::unique_ptr<TMusicPlay> MusicPlay;
        // The microblog service; OAuth over HTTP to the [Weibo] addresses of TVOption.ini
        // when null.
        std::unique_ptr<IMicroblogPort> MicroblogPort;
        // The local time the timed tips follow; the system clock when unset.
        std::function<QDateTime()> Clock;
        // Plays a wave file; PlayWaveFile when unset.
        std::function<void(const QString&)> PlaySound;
        // Shows a desktop notification (title, plain text); the tray icon's when unset.
        std::function<void(const QString&, const QString&)> DesktopNotify;
        // Opens a folder or a page with the desktop's program for it; QDesktopServices when
        // unset.
        std::function<bool(const QUrl&)> OpenUrl;
    };

    explicit TfrmMain(TDeps Deps);
    ~TfrmMain() override;

    // The login: ExecLogin runs the form modally (the program); OpenLoginForm shows it and
    // returns at once (tests). False / the form's rejection means the process ends.
    bool ExecLogin();
    TfrmLogin* OpenLoginForm();
    TfrmLogin* LoginForm() const;
    bool LoggedIn() const { return FLoggedIn; }

    TAppSession& Session() const { return *FSession; }
    TVekAppClient& Client() const { return FSession->Client(); }
    TDataManage* DataManage() const { return FSession->DataManage(); }
    const TLoginContext& LoginContext() const { return FSession->Login(); }
    TContactTreeModel& ContactModel() const { return FSession->ContactModel(); }
    TContactTreeView* ContactView() const { return FContactView; }
    TMainMenus& Menus() const { return *FMenus; }
    TReconnectSupervisor& Supervisor() const { return FSession->Supervisor(); }
    TPictureUploads& PictureUploads() const { return FSession->PictureUploads(); }
    TPhoneMesWindows& PhoneMes() const { return *FPhoneMes; }
    QTabWidget* MainPageControl() const { return FPages; }
    QLabel* StatusPanel(int Index) const;
    // The wait panel of a lost link.
    QFrame* PlTryConnectWait() const { return FPlTryConnectWait; }
    QLabel* lbTryConnectHint() const { return FLbTryConnectHint; }
    QPushButton* BtnConnect() const { return FBtnConnect; }

    // Steps of the login.
    void AfterLogin();
    void ApplyLoginInfo();
    void ShowStatusPanels();
    void ApplyUserTypeMenus(int UserType);
    void LoadUserSettings();
    void SaveUserSettings();
    // "发送微博": the send dialog, modal, freed when closed.
    TfrmSendWeibo* OpenSendWeibo();

    // Window registries and tabs.
    QWidget* FindTalkForm(const QString& UserID) const;
    int TalkFormCount() const { return FTalkFormList.Count(); }
    QWidget* ShowTalkForm(const QString& UserID, bool IsUserDo);
    void RemoveTalkForm(QWidget* TalkForm) override;
    void ShowTalkForm(const QString& UserID) override { ShowTalkForm(UserID, true); }
    QWidget* FindFileShareForm(const QString& UserID) const;
    QWidget* ShowFileShareForm(const QString& UserID) override;
    bool FindPage(const QString& Caption);
    void OpenRoomHall();
    TfrmChatMain* RoomHall() const;
    void ForceUserOffline(const QString& UserID, const QString& ShowName);
    TfrmLoginPage* OpenLoginPageSettings();
    // "分享": the share dialog, modal, freed when closed.
    TfrmAdv* OpenShare();
    // "耳麦测试": the one headset check window, brought to the front.
    QWidget* OpenHeadsetTest();
    // "打开日志文件夹": the log folder in the desktop's file manager.
    void OpenLogFolder();

    // IMainView: the window side of the room and talk hosts.
    void ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create) override;
    void FlashMainWindow() override;
    void ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom) override;
    void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                         THistoryType HistoryType) override;
    void ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption) override;
    void ShowHintNotice(const QString& Title, const QString& Html) override;
    TScreenCapture* ScreenCapture() override { return FScreenCapture; }
    void RoomMessageUnread(int RoomID, bool IsHistory, bool RoomActive) override;
    void MarkShownRoomsRead();
    void ShowTalkHistory(const QString& UserID) override;
    bool OptionChecked(TMenuCommand Switch) const override;
    bool LoginFormOpen() const override;

    TTrayNotifier* Tray() const { return FTray; }

Q_SIGNALS:
    void LoginAbandoned();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildWindow();
    QWidget* BuildNoticeArea(QWidget* Parent);
    void BuildStatusBar();
    void BuildReconnectPanel();
    void BuildContactMenu();
    void WireMenus();
    void SyncReconnectPanel();
    void CentreReconnectPanel();
    QWidget* ShowNotice(const QString& Title, const QString& Html, int CloseAfterMs);
    void ShowDeptNotice(const QString& Html);
    TReceivedHtmlPolicy ReceivedPolicy() const;
    QString CleanReceived(const QString& Html) const;
    void ArmMembershipReminder();
    void OnMembershipTick();
    void OnShowTime();
    void ShowTip(const QString& Title, int Kind);
    void OnBoxMessage(int RoomID, const QString& Received);
    TfrmTrade::TDeps TradeModelDeps();
    void OpenInfoPage(TInfoPage Page);
    TInfoViewer InfoViewer() const;
    void OpenTradeModel(TfrmTrade* Window);

    // IMainView: the client's events.
    void LoginReplied(int ErrorId) override;
    void ContactListArrived(const QString& FriendList) override;
    void ContactMoved(const QString& UserID, const TContactMove& Move) override;
    void PresenceChanged(const QString& UserID) override;
    void ShowPresenceNotice(const QString& Title, const QString& Html) override;
    void LinkLost() override;
    void ForcedOffline(const QString& Reason) override;
    void NoticeReceived(int RoomID, int NoticeType, const QString& Received) override;
    void AccountChanged() override;
    void TalkMessageArrived(const TMessageItem& Item, bool FromMe) override;
    void TalkPictureStored(const QString& UserID, const QString& MD5FileName) override;
    void PhoneMessageResult(const TPhoneMesItem& Item) override;
    void PhoneReplyArrived(const TPhoneMesItem& Item) override;
    void RoomCreated(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo) override;

    // Context menu of the tree.
    void UpdateContactMenu();
    void SendImMessageToSelected();
    void SendSmsToSelected();

    TPathInfo& FPaths;
    TSecretStore& FSecrets;
    TMessageBoxService& FBoxes;
    std::function<QWidget*(const QString&, const QString&, int)> FShowHintNotice;
    std::function<void()> FExitProcess;
    std::function<QDateTime()> FClock;
    std::function<bool(const QUrl&)> FOpenUrl;
    // Declared before the windows' pointers, so it goes after everything that uses it.
    std::unique_ptr<TAppSession> FSession;
    TInfoHosts FInfoHosts;
    QString FPartnerName;
    int FStartTab = 1;
    TWindowRegistry FTalkFormList;
    TWindowRegistry FFileShareFormList;
    TMainMenus* FMenus = nullptr;
    TContactTreeView* FContactView = nullptr;
    QTabWidget* FPages = nullptr;
    RichHtmlView* FDeptNotice = nullptr;
    TCardView* FSysNotice = nullptr;
    TTrayNotifier* FTray = nullptr;
    TScreenCapture* FScreenCapture = nullptr;
    QMenu* FMenuImUser = nullptr;
    struct
    {
        QAction *SendMessage, *SendSms, *ViewShared, *ViewHistory, *ForceOffline, *LoginLog,
            *Advisor;
    } FContactItems{};
    QFrame* FPlTryConnectWait = nullptr;
    QLabel* FLbTryConnectHint = nullptr;
    QPushButton* FBtnConnect = nullptr;
    QList<QLabel*> FStatusPanels;
    QPointer<TfrmLogin> FLoginForm;
    QPointer<TfrmChatMain> FRoomHall;
    std::unique_ptr<TBackOfficeLauncher> FBackOffice;
    std::unique_ptr<TPhoneMesWindows> FPhoneMes;
    QPointer<QWidget> FHeadsetTest;
    QTimer FTmrHour; // runs until the process ends once armed
    QTimer FTmrShowTime;
    TTipSchedule FTips;
    bool FLoggedIn = false;
    bool FClosing = false;
    bool FQuitting = false; // the tray's "退出": closing really closes
};
