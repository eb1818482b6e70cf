/*
 * Runs a signed-in client session: it owns the network client, history store, contact model,
 * picture uploads, microblog link and reconnect supervisor, and turns client events into calls on
 * the IMainView. The constructor builds these, registers the client and history store
 * process-wide, and wires the client's callbacks; Close undoes the registrations and disconnects.
 * Incoming one-to-one messages flow from the client through content preparation to the view and
 * then into the history database. Presence changes go through the contact model before the view
 * hears of them. The host methods at the end pass window work straight to the view.
 */
#include "ui/main/logic/TAppSession.h"

#include "core/DebugOutput.h"
#include "core/TMessageItem.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "core/WavePlayer.h"
#include "core/settings/TLocalSettings.h"
#include "format/ChatHtml.h"
#include "history/TDataManage.h"
#include "music/RoomMusic.h"
#include "music/TMusicPlay.h"
#include "music/TQtMusicBackend.h"
#include "net/TVekAppClient.h"
#include "ui/main/logic/IMainView.h"
#include "ui/main/logic/ImMessageContent.h"
#include "ui/main/logic/NoticeRules.h"
#include "ui/main/logic/TPictureUploads.h"
#include "ui/main/logic/TReconnectSupervisor.h"
#include "ui/talk/logic/TalkRules.h"
#include "weibo/TOAuthMicroblogPort.h"
#include "weibo/TWeibo.h"
#include "weibo/TWeiboSettings.h"

#include <QDesktopServices>

// A missing Deps.Client or Deps.MicroblogPort is replaced with the real network client or OAuth
// port. FContactModel and FPictureUploads read FClient, so it must be built before them.
TAppSession::TAppSession(TDeps Deps, IMainView& View, QObject* Parent)
    : QObject(Parent), FPaths(*Deps.Paths), FOptions(*Deps.Options), FLocal(*Deps.Local),
      FView(View), FPlaySound(std::move(Deps.PlaySound)),
      FClient(Deps.Client ? std::move(Deps.Client)
                          : std::make_unique<TVekAppClient>(nullptr, FOptions.Server())),
      FDataManage(std::make_unique<TDataManage>(FPaths)), FMusicPlay(std::move(Deps.MusicPlay)),
      FContactModel(FClient->FriendList()),
      FPictureUploads(std::make_unique<TPictureUploads>(*FClient))
{
    // An unset PlaySound would throw on the first sound, so PlayWaveFile stands in.
    if (!FPlaySound)
        FPlaySound = PlayWaveFile;
    // Lower layers reach the two process-wide objects through these registrations.
    SetAppClient(FClient.get());
    SetDataManage(FDataManage.get());
    FService = TServiceSettings::Load(FOptions, FPaths.BinPath());
    FCourse = TCourseSettings::Load(FLocal.Ini(), FPaths.BinPath());
    SetImageHost(FService.ImageHost);
    // The lambda reads FMusicPlay each time the client asks, so a player created later by
    // MusicPlay() is seen.
    FClient->SetMusicStateProvider([this] { return MusicStateOf(FMusicPlay.get()); });
    FWeibo = std::make_unique<TWeibo>(
        Deps.MicroblogPort ? std::move(Deps.MicroblogPort)
                           : std::make_unique<TOAuthMicroblogPort>(
                                 TWeiboSettings::Load(FOptions.Ini()),
                                 [](const QUrl& Url) { return QDesktopServices::openUrl(Url); }));
    // A new personal pair is kept by the server, never in a file here.
    FWeibo->SetOnAuthorized([this](const QString& Token, const QString& Secret) {
        FClient->Updateoauth_token(Token, Secret);
    });
    // The supervisor is parented to this session, so Qt deletes it with the session; it drives
    // reconnects only through these three callbacks.
    FSupervisor =
        new TReconnectSupervisor({.Login = [this] { FClient->Login(); },
                                  .DisConnect = [this] { FClient->DisConnect(); },
                                  .LoginFormExists = [this] { return FView.LoginFormOpen(); }},
                                 Deps.ReconnectMs, this);
    // Wired last, once every member the callbacks use exists.
    WireClientEvents();
}

TAppSession::~TAppSession()
{
    // Close is idempotent, so an explicit Close followed by destruction runs it only once.
    Close();
}

void TAppSession::Close()
{
    if (FClosed)
        return;
    FClosed = true;
    // Clears a registration only while it still points at this session's object, so a newer
    // session's registration survives.
    if (AppClient() == FClient.get())
        SetAppClient(nullptr);
    if (::DataManage() == FDataManage.get())
        SetDataManage(nullptr);
    if (FClient)
        FClient->DisConnect();
    FContactModel.Clear();
}

void TAppSession::WireClientEvents()
{
    TVekAppClient& C = *FClient;
    C.SetOnLogin([this](int ErrorId) { FView.LoginReplied(ErrorId); });
    C.SetOnImFriendList([this](const QString& List) { FView.ContactListArrived(List); });
    C.SetOnAddUserToImUserList([this](TMeInfo& User) {
        const QString UserID = User.UserId;
        FView.ContactMoved(UserID, FContactModel.AddContact(UserID));
    });
    C.SetOnUserState([this](int Type, const QString& Id, const QString& Nick, bool Online) {
        OnUserState(Type, Id, Nick, Online);
    });
    C.SetOnDisConnect([this] { OnConnectionLost(); });
    // A failed heartbeat is handled exactly like a dropped connection.
    C.SetOnHeartbeat([this](bool IsConnect) {
        if (IsConnect)
            FSupervisor->HeartbeatOk();
        else
            OnConnectionLost();
    });
    C.SetOnDisConnectUser([this](const QString& Reason) {
        // Disconnects before telling the view, which expects the client to be offline already.
        FClient->DisConnect();
        FView.ForcedOffline(Reason);
    });
    C.SetOnRecNotice([this](int RoomID, int Type, const QString& Content) {
        FView.NoticeReceived(RoomID, Type, Content);
    });
    C.SetOnDecreaseCmsCount([this] { FView.AccountChanged(); });
    C.SetOnRecImSendMes([this](TMessageItem& Item) { OnRecImSendMes(Item); });
    C.SetOnIMImageUploadEnd([this](const QString& From, const QString& To, const QString& Md5) {
        // Both ends get the stored picture, the recipient first, so whichever talk window holds it
        // can update.
        for (const QString& Id : {To, From})
            FView.TalkPictureStored(Id, Md5);
    });
    C.SetOnRecPhoneMes([this](TPhoneMesItem& Item) { FView.PhoneMessageResult(Item); });
    C.SetOnPhoneSendMes([this](TPhoneMesItem& Item) { OnPhoneSendMes(Item); });
    C.SetOnCreateRoom([this](std::unique_ptr<TRoomItem> Room, const QString& Error) {
        FView.RoomCreated(std::move(Room), Error);
    });
}

bool TAppSession::IsMe(const QString& UserID) const
{
    return SameUserId(UserID, FLogin.LoginUserID);
}

void TAppSession::SetupWeiboAccounts()
{
    const TMeInfo& Me = FClient->MeInfo();
    // The user list is cleared first so repeated calls do not stack accounts. The system account
    // is always added first, and the user's own pair is added only when both halves are non-blank.
    FWeibo->SetAppKey(FClient->systemappkey());
    FWeibo->SetAppSecret(FClient->systemappsecret());
    FWeibo->ClearUser();
    FWeibo->AddUser(FClient->systemoauth_token(), FClient->systemoauth_token_secret());
    if (!Me.oauth_token.trimmed().isEmpty() && !Me.oauth_token_secret.trimmed().isEmpty())
        FWeibo->AddUser(Me.oauth_token, Me.oauth_token_secret);
}

void TAppSession::PrepareUserHistory()
{
    // A history database that fails to open is only logged; the session keeps running.
    if (!FDataManage->OpenUserDatabase(FLogin.LoginUserID))
        LogWarning(
            lcHistory(),
            QStringLiteral("history database for %1 could not be opened").arg(FLogin.LoginUserID));
}

void TAppSession::OnUserState(int UserType, const QString& UserID, const QString& NickName,
                              bool IsOnline)
{
    // Only users found among the client's friends change the model or reach the view.
    if (!FClient->FindFriendInfoByID(UserID))
        return;
    FView.ContactMoved(UserID, FContactModel.SetOnline(UserID, IsOnline));
    FContactModel.RefreshCaptions();
    FView.PresenceChanged(UserID);
    // The user's own presence is never announced. Nothing is announced when reminders are switched
    // off or when ShouldAnnouncePresence rejects the pair of user types.
    if (IsMe(UserID) || !FView.OptionChecked(TMenuCommand::PresenceReminders) ||
        !ShouldAnnouncePresence(FLogin.LoginUserType, UserType, IsOnline))
        return;
    FView.ShowPresenceNotice(PresenceReminderTitle(IsOnline),
                             PresenceReminderHtml(UserType, UserID, NickName, IsOnline));
}

void TAppSession::OnConnectionLost()
{
    FView.LinkLost();
    FSupervisor->ConnectionLost();
}

void TAppSession::OnRecImSendMes(TMessageItem& Item)
{
    // Shown goes to the view and Stored goes to history. Item.Content is swapped between the two,
    // so the view has to be called before the second assignment.
    const TImMessageContent Content = PrepareImMessageContent(
        Item.Content, Item.ImgData, FPaths.WaitImgFile(), FClient->ImageWebRoot(), FService.Limits);
    Item.Content = Content.Shown;
    Item.FontString = ReadableFontString(Item.FontString);
    const bool FromMe = IsMe(Item.FromUser);
    // The user's own messages from another login play no sound.
    if (!FromMe && FView.OptionChecked(TMenuCommand::ImSound))
        FPlaySound(FPaths.IMMessageSoundFile());
    FView.TalkMessageArrived(Item, FromMe);
    Item.Content = Content.Stored;
    FDataManage->SaveIMMessage(Item);
}

void TAppSession::OnPhoneSendMes(const TPhoneMesItem& Item)
{
    // Phone replies play a sound whenever the option is on; no sender check is made.
    if (FView.OptionChecked(TMenuCommand::ImSound))
        FPlaySound(FPaths.IMMessageSoundFile());
    FView.PhoneReplyArrived(Item);
}

TMusicPlay* TAppSession::MusicPlay()
{
    // Made on first use: opening an audio pipeline costs start-up time most sessions never
    // need.
    if (!FMusicPlay)
        FMusicPlay = std::make_unique<TMusicPlay>(std::make_unique<TQtMusicBackend>());
    return FMusicPlay.get();
}

void TAppSession::CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                                      const QString& ASaveName, const QString& AFileName)
{
    // The upload work is handed to TPictureUploads, which uses the client it was given at
    // construction.
    FPictureUploads->Start(TUploadType(AUploadType), ARoomID, AUserID, ASaveName, AFileName);
}

bool TAppSession::RoomSoundEnabled() const
{
    return FView.OptionChecked(TMenuCommand::RoomSound);
}

void TAppSession::RoomMessageShown(const TMessageItem& Item, bool RoomActive)
{
    // What the user wrote comes back from the server; it was read as it was written.
    if (!IsMe(Item.FromUser))
        FView.RoomMessageUnread(Item.RoomID, Item.IsHistory, RoomActive);
}

TChatFont TAppSession::TalkFont() const
{
    // Built from the stored font and colour; SetTalkFont writes the same two fields back.
    return TChatFont::FromQFont(FUserSettings.IMMessageFont, FUserSettings.IMMessageColor);
}

void TAppSession::SetTalkFont(const TChatFont& Font)
{
    FUserSettings.IMMessageFont = Font.ToQFont();
    FUserSettings.IMMessageColor = Font.ToQColor();
}

// The rest of the hosts' work is the view's: windows, pages and boxes.

void TAppSession::ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create)
{
    FView.ShowChildForm(Caption, Create);
}

void TAppSession::FlashMainWindow()
{
    FView.FlashMainWindow();
}

void TAppSession::ShowTalkForm(const QString& UserID)
{
    FView.ShowTalkForm(UserID);
}

TScreenCapture* TAppSession::ScreenCapture()
{
    return FView.ScreenCapture();
}

void TAppSession::ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom)
{
    FView.ShowCmdStr(ACmdStr, ACmdFrom);
}

void TAppSession::ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                                  THistoryType HistoryType)
{
    FView.ShowRoomHistory(DeptID, RoomID, FromUser, HistoryType);
}

void TAppSession::ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption)
{
    FView.ShowRoomPage(Page, RoomID, Caption);
}

void TAppSession::ShowHintNotice(const QString& Title, const QString& Html)
{
    FView.ShowHintNotice(Title, Html);
}

void TAppSession::RemoveTalkForm(QWidget* TalkForm)
{
    FView.RemoveTalkForm(TalkForm);
}

void TAppSession::ShowTalkHistory(const QString& UserID)
{
    FView.ShowTalkHistory(UserID);
}

QWidget* TAppSession::ShowFileShareForm(const QString& UserID)
{
    // Returns whatever widget the view gives; the session keeps no reference to it.
    return FView.ShowFileShareForm(UserID);
}
