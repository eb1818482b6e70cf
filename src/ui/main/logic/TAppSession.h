#pragma once

#include "core/settings/TOptionsSettings.h"
#include "ui/main/logic/TContactTreeModel.h"
#include "ui/main/logic/TLoginInfo.h"
#include "ui/main/logic/TLoginSettings.h"
#include "ui/main/logic/TUserSettings.h"
#include "ui/rooms/logic/IRoomHost.h"
#include "ui/rooms/logic/TCourseSettings.h"
#include "ui/talk/logic/ITalkHost.h"

#include <QObject>
#include <functional>
#include <memory>

class IMainView;
class IMicroblogPort;
class TDataManage;
class TLocalSettings;
class TMusicPlay;
class TPathInfo;
class TPictureUploads;
class TReconnectSupervisor;
class TVekAppClient;
class TWeibo;
struct TMeInfo;
struct TMessageItem;
struct TPhoneMesItem;
struct TRoomItem;

// One logged-in run of the program without its windows: the service client, the history store,
// the room music, the microblog accounts, the picture uploads, the contacts and the link
// supervisor. It answers the room and talk windows as their host and routes every event of the
// client; whatever must be drawn or asked goes to the view it is given.
class TAppSession : public QObject, public IRoomHost, public ITalkHost
{
    Q_OBJECT

public:
    struct TDeps
    {
        TPathInfo* Paths = nullptr; // required
        // Required: TVOption.ini as the program read it, and Local.ini, shared with its writers.
        const TOptionsSettings* Options = nullptr;
        TLocalSettings* Local = nullptr;
        std::unique_ptr<TVekAppClient> Client; // a new client on Options' server when null
        // The room music player; one on QtMultimedia, made when a room first needs it, when null.
        std::unique_ptr<TMusicPlay> MusicPlay;
        // The microblog service; OAuth over HTTP to the [Weibo] addresses of TVOption.ini
        // when null.
        std::unique_ptr<IMicroblogPort> MicroblogPort;
        // Plays a wave file; PlayWaveFile when unset.
        std::function<void(const QString&)> PlaySound;
        int ReconnectMs = 15000; // the pause before each automatic re-login
    };

    TAppSession(TDeps Deps, IMainView& View, QObject* Parent = nullptr);
    ~TAppSession() override;

    // Ends the run: the link closes and the process-wide registrations are cleared. The view
    // calls it while it can still be told about the link; later calls do nothing.
    void Close();

    TVekAppClient& Client() { return *FClient; }
    const TVekAppClient& Client() const { return *FClient; }
    TContactTreeModel& ContactModel() { return FContactModel; }
    TReconnectSupervisor& Supervisor() const { return *FSupervisor; }
    TPictureUploads& PictureUploads() const { return *FPictureUploads; }

    const TOptionsSettings& Options() const { return FOptions; }
    TLocalSettings& Local() const { return FLocal; }
    const TServiceSettings& Service() const { return FService; }
    void SetService(const TServiceSettings& Service) { FService = Service; }
    const TCourseSettings& Course() const { return FCourse; }
    const TLoginContext& Login() const { return FLogin; }
    void SetLogin(const TLoginContext& Login) { FLogin = Login; }
    TUserSettings& UserSettings() { return FUserSettings; }

    // Plays one of the program's sounds.
    void PlaySound(const QString& File) { FPlaySound(File); }

    // Steps of a login that need no window.
    // The official microblog account and, when the user has authorised one, the personal one.
    void SetupWeiboAccounts();
    void PrepareUserHistory();

    // IRoomHost
    void ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create) override;
    void CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                             const QString& ASaveName, const QString& AFileName) override;
    void FlashMainWindow() override;
    TDataManage* DataManage() override { return FDataManage.get(); }
    bool RoomSoundEnabled() const override;
    QString ModuleList() const override { return FLogin.ModuleList; }
    void ShowTalkForm(const QString& UserID) override;
    TScreenCapture* ScreenCapture() override;
    QString CoursePluginPath() const override { return FCourse.PluginPath; }
    void ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom) override;
    void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                         THistoryType HistoryType) override;
    void ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption) override;
    void ShowHintNotice(const QString& Title, const QString& Html) override;
    void RoomMessageShown(const TMessageItem& Item, bool RoomActive) override;
    TContentLimits ContentLimits() const override { return FService.Limits; }
    TMusicPlay* MusicPlay() override;
    TWeibo* Weibo() override { return FWeibo.get(); }
    QString PublicWebAddress() const override { return FService.PublicWebAddress; }

    // ITalkHost (the rest is shared with IRoomHost above)
    TChatFont TalkFont() const override;
    void SetTalkFont(const TChatFont& Font) override;
    void RemoveTalkForm(QWidget* TalkForm) override;
    void ShowTalkHistory(const QString& UserID) override;
    QWidget* ShowFileShareForm(const QString& UserID) override;
    QString ServiceWebHost() const override { return FService.WebHost; }

private:
    void WireClientEvents();
    bool IsMe(const QString& UserID) const;
    void OnUserState(int UserType, const QString& UserID, const QString& NickName, bool IsOnline);
    void OnConnectionLost();
    void OnRecImSendMes(TMessageItem& Item);
    void OnPhoneSendMes(const TPhoneMesItem& Item);

    TPathInfo& FPaths;
    const TOptionsSettings FOptions;
    TLocalSettings& FLocal;
    IMainView& FView;
    std::function<void(const QString&)> FPlaySound;
    std::unique_ptr<TVekAppClient> FClient;
    std::unique_ptr<TDataManage> FDataManage;
    std::unique_ptr<TMusicPlay> FMusicPlay;
    std::unique_ptr<TWeibo> FWeibo;
    TServiceSettings FService;
    TCourseSettings FCourse;
    TLoginContext FLogin;
    TUserSettings FUserSettings;
    TContactTreeModel FContactModel;
    TReconnectSupervisor* FSupervisor = nullptr;
    // After the client, so uploads stop reporting before the client goes.
    std::unique_ptr<TPictureUploads> FPictureUploads;
    bool FClosed = false;
};
