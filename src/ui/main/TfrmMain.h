#pragma once

#include "net/TVekAppClient.h"
#include "ui/main/NoticeRules.h"
#include "ui/main/TContactTreeModel.h"
#include "ui/main/TLoginInfo.h"
#include "ui/main/TLoginSettings.h"
#include "ui/main/TPictureUploads.h"
#include "ui/main/TUserSettings.h"
#include "ui/main/TWindowRegistry.h"
#include "core/settings/TOptionsSettings.h"
#include "music/TMusicPlay.h"
#include "weibo/TWeibo.h"
#include "ui/rooms/IRoomHost.h"
#include "ui/rooms/logic/TCourseSettings.h"
#include "ui/talk/ITalkHost.h"
#include "tools/TInfoPages.h"
#include "ui/tools/TfrmTrade.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

struct TReceivedHtmlPolicy;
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

// The main window: it owns the service client and the history store, runs the login, shows
// the contact tree and the status bar, supervises the link, keeps the talk and shared-files
// registries and hosts the room hall and the information windows as tabs.
class TfrmMain : public QMainWindow, public IRoomHost, public ITalkHost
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

    TVekAppClient& Client() { return *FClient; }
    const TLoginContext& LoginContext() const { return FLogin; }
    TContactTreeModel& ContactModel() { return FContactModel; }
    TContactTreeView* ContactView() const { return FContactView; }
    TMainMenus& Menus() const { return *FMenus; }
    TReconnectSupervisor& Supervisor() const { return *FSupervisor; }
    TPictureUploads& PictureUploads() const { return *FPictureUploads; }
    TPhoneMesWindows& PhoneMes() const { return *FPhoneMes; }
    QTabWidget* MainPageControl() const { return FPages; }
    QLabel* StatusPanel(int Index) const;
    QFrame* PlTryConnectWait = nullptr;
    QLabel* lbTryConnectHint = nullptr;
    QPushButton* BtnConnect = nullptr;

    // Steps of the login.
    void AfterLogin();
    void ApplyLoginInfo();
    void ApplyUserTypeMenus(int UserType);
    void PrepareUserHistory();
    void LoadUserSettings();
    void SaveUserSettings();
    // The official account and, when the user has authorised one, the personal one.
    void SetupWeiboAccounts();
    // "发送微博": the send dialog, modal, freed when closed.
    TfrmSendWeibo* OpenSendWeibo();

    // Window registries and tabs.
    QWidget* FindTalkForm(const QString& UserID) const;
    int TalkFormCount() const { return FTalkFormList.Count(); }
    QWidget* ShowTalkForm(const QString& UserID, bool IsUserDo);
    void RemoveTalkForm(QWidget* TalkForm) override;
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

    // IRoomHost
    void ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create) override;
    void CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                             const QString& ASaveName, const QString& AFileName) override;
    void FlashMainWindow() override;
    TDataManage* DataManage() override { return FDataManage.get(); }
    bool RoomSoundEnabled() const override;
    QString ModuleList() const override { return FLogin.ModuleList; }
    void ShowTalkForm(const QString& UserID) override { ShowTalkForm(UserID, true); }
    void ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom) override;
    void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                         THistoryType HistoryType) override;
    void ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption) override;
    void ShowHintNotice(const QString& Title, const QString& Html) override;
    TScreenCapture* ScreenCapture() override { return FScreenCapture; }
    void RoomMessageShown(const TMessageItem& Item, bool RoomActive) override;
    void MarkShownRoomsRead();
    QString CoursePluginPath() const override { return FCourse.PluginPath; }
    TContentLimits ContentLimits() const override { return FService.Limits; }
    TMusicPlay* MusicPlay() override;
    TWeibo* Weibo() override { return FWeibo.get(); }
    QString PublicWebAddress() const override { return FService.PublicWebAddress; }

    TTrayNotifier* Tray() const { return FTray; }

    // ITalkHost (the rest is shared with IRoomHost above)
    TChatFont TalkFont() const override;
    void SetTalkFont(const TChatFont& Font) override;
    void ShowTalkHistory(const QString& UserID) override;
    QString ServiceWebHost() const override { return FService.WebHost; }

Q_SIGNALS:
    void LoginAbandoned();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildWindow();
    void BuildStatusBar();
    void BuildReconnectPanel();
    void BuildContactMenu();
    void WireMenus();
    void WireClientEvents();
    void SyncReconnectPanel();
    void CentreReconnectPanel();
    QWidget* ShowNotice(const QString& Title, const QString& Html, int CloseAfterMs);
    void ShowDeptNotice(const QString& Html);
    TReceivedHtmlPolicy ReceivedPolicy() const;
    QString CleanReceived(const QString& Html) const;
    bool ItemChecked(const QString& Caption) const;
    void ArmMembershipReminder();
    void OnMembershipTick();
    void OnShowTime();
    void ShowTip(const QString& Title, int Kind);
    void OnBoxMessage(int RoomID, const QString& Received);
    TfrmTrade::TDeps TradeModelDeps();
    void OpenInfoPage(const QString& Caption);
    TInfoViewer InfoViewer() const;
    void OpenTradeModel(TfrmTrade* Window);

    // Service-client events.
    void OnLogin(int ErrorId);
    void OnImFriendList(const QString& FriendList);
    void OnUserState(int UserType, const QString& UserID, const QString& NickName, bool IsOnline);
    void OnAddUserToImUserList(TMeInfo& UserInfo);
    void OnConnectionLost();
    void OnDisConnectUser(const QString& Reason);
    void OnRecNotice(int RoomID, int NoticeType, const QString& Content);
    void OnRecImSendMes(TMessageItem& Item);
    void OnIMImageUploadEnd(const QString& FromUserID, const QString& ToUserID,
                            const QString& MD5FileName);
    void OnRecPhoneMes(TPhoneMesItem& Item);
    void OnPhoneSendMes(TPhoneMesItem& Item);
    void OnCreateRoom(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo);

    // Context menu of the tree.
    void UpdateContactMenu();
    void SendImMessageToSelected();
    void SendSmsToSelected();

    TPathInfo& FPaths;
    TSecretStore& FSecrets;
    const TOptionsSettings FOptions;
    TLocalSettings& FLocal;
    TMessageBoxService& FBoxes;
    std::function<QWidget*(const QString&, const QString&, int)> FShowHintNotice;
    std::function<void()> FExitProcess;
    std::function<QDateTime()> FClock;
    std::function<void(const QString&)> FPlaySound;
    std::function<bool(const QUrl&)> FOpenUrl;
    std::unique_ptr<TVekAppClient> FClient;
    std::unique_ptr<TDataManage> FDataManage;
    std::unique_ptr<TMusicPlay> FMusicPlay;
    std::unique_ptr<TWeibo> FWeibo;
    TServiceSettings FService;
    TCourseSettings FCourse;
    TInfoHosts FInfoHosts;
    QString FPartnerName;
    int FStartTab = 1;
    TLoginContext FLogin;
    TUserSettings FUserSettings;
    TContactTreeModel FContactModel;
    TWindowRegistry FTalkFormList;
    TWindowRegistry FFileShareFormList;
    TMainMenus* FMenus = nullptr;
    TReconnectSupervisor* FSupervisor = nullptr;
    TContactTreeView* FContactView = nullptr;
    QTabWidget* FPages = nullptr;
    RichHtmlView* FDeptNotice = nullptr;
    TCardView* FSysNotice = nullptr;
    TTrayNotifier* FTray = nullptr;
    TScreenCapture* FScreenCapture = nullptr;
    QMenu* FMenuImUser = nullptr;
    QList<QLabel*> FStatusPanels;
    QPointer<TfrmLogin> FLoginForm;
    QPointer<TfrmChatMain> FRoomHall;
    // After the client, so uploads stop reporting before the client goes.
    std::unique_ptr<TPictureUploads> FPictureUploads;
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
