#include "ui/main/TfrmMain.h"

#include "core/DebugOutput.h"
#include "core/FileFunctions.h"
#include "core/ProcessFunctions.h"
#include "core/TMessageItem.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "core/WavePlayer.h"
#include "core/settings/TLocalSettings.h"
#include "format/ChatHtml.h"
#include "format/ReceivedHtml.h"
#include "history/TDataManage.h"
#include "history/view/TfrmViewHistory.h"
#include "music/RoomMusic.h"
#include "music/TQtMusicBackend.h"
#include "music/view/TfrmHeadsetTest.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/PictureMemory.h"
#include "platform/htmlview/RichHtmlView.h"
#include "platform/screen/TFallbackScreenGrabber.h"
#include "ui/backoffice/TBackOfficeLauncher.h"
#include "ui/common/TCardView.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/common/TScreenCapture.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/files/TfrmFileShare.h"
#include "ui/files/logic/TFileShareSession.h"
#include "ui/main/BackOfficePassword.h"
#include "ui/main/BackOfficeSecrets.h"
#include "ui/main/ExternalPrograms.h"
#include "ui/main/ImMessageContent.h"
#include "ui/main/ShareText.h"
#include "ui/main/TContactTreeView.h"
#include "ui/main/TMainMenus.h"
#include "ui/main/TReconnectSupervisor.h"
#include "ui/main/TSecretStore.h"
#include "ui/main/TTipsStore.h"
#include "ui/main/TTrayNotifier.h"
#include "ui/main/TfrmAbout.h"
#include "ui/main/TfrmAdv.h"
#include "ui/main/TfrmDisConnectUser.h"
#include "ui/main/TfrmInputNotice.h"
#include "ui/main/TfrmLogin.h"
#include "ui/main/TfrmLoginPage.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"
#include "ui/sms/TPhoneMesWindows.h"
#include "ui/talk/TfrmHintNotice.h"
#include "ui/talk/TfrmTalk.h"
#include "ui/talk/logic/TalkRules.h"
#include "ui/tools/TfrmInfoPage.h"
#include "ui/tools/TfrmTrade.h"
#include "weibo/TOAuthMicroblogPort.h"
#include "weibo/TWeiboSettings.h"
#include "weibo/view/TfrmSendWeibo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>

namespace {

const QString RoomHallCaption = QStringLiteral("专家课堂");

QString StartTabCaption(int StartTab)
{
    switch (StartTab) {
    case 1:
        return QStringLiteral("股票大世界");
    case 2:
        return QStringLiteral("期货大世界");
    default:
        return {};
    }
}

} // namespace

TfrmMain::TfrmMain(TDeps Deps)
    : FPaths(Deps.Paths ? *Deps.Paths : PathInfo()), FSecrets(*Deps.Secrets),
      FOptions(*Deps.Options), FLocal(*Deps.Local),
      FBoxes(Deps.Boxes ? *Deps.Boxes : MessageBoxes()),
      FShowHintNotice(std::move(Deps.ShowHintNotice)), FExitProcess(std::move(Deps.ExitProcess)),
      FClock(std::move(Deps.Clock)), FPlaySound(std::move(Deps.PlaySound)),
      FOpenUrl(std::move(Deps.OpenUrl)),
      FClient(Deps.Client ? std::move(Deps.Client)
                          : std::make_unique<TVekAppClient>(nullptr, FOptions.Server())),
      FDataManage(std::make_unique<TDataManage>(FPaths)), FMusicPlay(std::move(Deps.MusicPlay)),
      FContactModel(FClient->FriendList()),
      FPictureUploads(std::make_unique<TPictureUploads>(*FClient))
{
    if (!FExitProcess)
        FExitProcess = [] { QCoreApplication::exit(0); };
    // Lower layers reach the two process-wide objects through these registrations.
    SetAppClient(FClient.get());
    SetDataManage(FDataManage.get());
    FDataManage->SetOnNotice([this](const QString& Text) { FBoxes.Warning(Text, this); });
    FService = TServiceSettings::Load(FOptions, FPaths.BinPath());
    FInfoHosts = TInfoHosts::Load(FOptions.Ini());
    FBackOffice = std::make_unique<TBackOfficeLauncher>(
        TBackOfficeSettings::Load(FOptions.Ini()),
        [this](const TBackOfficeSettings& Settings, bool AfterRefusal) {
            return BackOfficePassword(
                Settings, FSecrets,
                [this](const QString& Describe) {
                    return AskBackOfficePassword(Describe, FSecrets.Available(), this);
                },
                AfterRefusal);
        },
        [this](TBackOfficeSettings& Settings) {
            LoadResetPassword(Settings, FPaths.ConfigFile(), FSecrets);
        });
    FCourse = TCourseSettings::Load(FLocal.Ini(), FPaths.BinPath());
    SetImageHost(FService.ImageHost);
    SetPictureMemoryBudget(FService.Limits.PictureMemoryBytes);
    FClient->SetMusicStateProvider([this] { return MusicStateOf(FMusicPlay.get()); });
    FWeibo = std::make_unique<TWeibo>(
        Deps.MicroblogPort ? std::move(Deps.MicroblogPort)
                           : std::make_unique<TOAuthMicroblogPort>(
                                 TWeiboSettings::Load(FOptions.Ini()),
                                 [](const QUrl& Url) { return QDesktopServices::openUrl(Url); }));
    FWeibo->SetShowMessage([this](bool IsError, const QString& Text) {
        if (IsError)
            FBoxes.Error(Text, this, MsgCaption::Hint);
        else
            FBoxes.Information(Text, this);
    });
    // A new personal pair is kept by the server, never in a file here.
    FWeibo->SetOnAuthorized([this](const QString& Token, const QString& Secret) {
        FClient->Updateoauth_token(Token, Secret);
    });
    FClient->SetMessageBoxHandler(
        [this](const QString& Caption, const QString& Text) { FBoxes.Error(Text, this, Caption); });
    FPhoneMes = std::make_unique<TPhoneMesWindows>(*FClient, FBoxes);
    FSupervisor =
        new TReconnectSupervisor({.Login = [this] { FClient->Login(); },
                                  .DisConnect = [this] { FClient->DisConnect(); },
                                  .LoginFormExists = [this] { return !FLoginForm.isNull(); }},
                                 this);
    connect(FSupervisor, &TReconnectSupervisor::Changed, this, &TfrmMain::SyncReconnectPanel);
    BuildWindow();
    FTray = new TTrayNotifier(*this, std::move(Deps.DesktopNotify));
    FScreenCapture = new TScreenCapture(
        TFallbackScreenGrabber::ForDesktop(), [this] { return FPaths.CutScreenPath(); }, this);
    FTray->SetOnQuit([this] {
        FQuitting = true;
        showNormal();
        close();
        FQuitting = false;
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfrmMain::MarkShownRoomsRead);
    connect(FPages, &QTabWidget::currentChanged, this, &TfrmMain::MarkShownRoomsRead);
    WireClientEvents();
    connect(&FTmrHour, &QTimer::timeout, this, &TfrmMain::OnMembershipTick);
    if (!FClock)
        FClock = [] { return QDateTime::currentDateTime(); };
    if (!FPlaySound)
        FPlaySound = PlayWaveFile;
    if (!FOpenUrl)
        FOpenUrl = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
    connect(&FTmrShowTime, &QTimer::timeout, this, &TfrmMain::OnShowTime);
    FTmrShowTime.start(TimerIntervals().ShowTime);
}

TfrmMain::~TfrmMain()
{
    // Pages and windows going from here on are no reading of rooms.
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, &TfrmMain::MarkShownRoomsRead);
    disconnect(FPages, &QTabWidget::currentChanged, this, &TfrmMain::MarkShownRoomsRead);
    if (FRoomHall)
        disconnect(FRoomHall->PageControlChat(), &QTabWidget::currentChanged, this,
                   &TfrmMain::MarkShownRoomsRead);
    // The room hall and the login form talk to the client, which goes before the children.
    FBackOffice.reset();
    FPhoneMes.reset();
    delete FHeadsetTest;
    delete FRoomHall;
    delete FLoginForm;
    // Shared-files windows subscribe to the client's events until they go; talk windows have
    // no parent, as they have taskbar buttons of their own, and work on the client too.
    for (QWidget* Share : FFileShareFormList.Windows())
        delete Share;
    for (QWidget* Talk : FTalkFormList.Windows())
        delete Talk;
    if (AppClient() == FClient.get())
        SetAppClient(nullptr);
    if (::DataManage() == FDataManage.get())
        SetDataManage(nullptr);
    SetImageWebRoot(QString());
    if (FClient)
        FClient->DisConnect();
    FContactModel.Clear();
}

void TfrmMain::BuildWindow()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    FMenus = new TMainMenus(*this);
    auto* Splitter = new QSplitter(this);
    auto* Left = new QWidget(Splitter);
    auto* LeftLayout = new QVBoxLayout(Left);
    LeftLayout->setContentsMargins(2, 2, 2, 2);
    FContactView = new TContactTreeView(FContactModel, Left);
    FDeptNotice = new RichHtmlView(Left);
    FDeptNotice->setObjectName(QStringLiteral("WebDeptNotice"));
    FDeptNotice->setMaximumHeight(160);
    LeftLayout->addWidget(FContactView, 1);
    LeftLayout->addWidget(new QLabel(QStringLiteral("重要公告"), Left));
    LeftLayout->addWidget(FDeptNotice);
    auto* Right = new QWidget(Splitter);
    auto* RightLayout = new QVBoxLayout(Right);
    RightLayout->setContentsMargins(0, 0, 0, 0);
    RightLayout->setSpacing(0);
    FPages = new QTabWidget(Right);
    FPages->setObjectName(QStringLiteral("MainPageControl"));
    FPages->setTabPosition(QTabWidget::South);
    FPages->setTabsClosable(true);
    FSysNotice = new TCardView(Right);
    FSysNotice->setObjectName(QStringLiteral("WebSysNotice"));
    FSysNotice->setFixedHeight(26);
    FSysNotice->hide();
    RightLayout->addWidget(FPages, 1);
    RightLayout->addWidget(FSysNotice);
    Splitter->addWidget(Left);
    Splitter->addWidget(Right);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({230, 900});
    setCentralWidget(Splitter);
    BuildStatusBar();
    BuildReconnectPanel();
    BuildContactMenu();
    WireMenus();
    resize(1200, 800);

    connect(FPages, &QTabWidget::currentChanged, this, [this](int Current) {
        for (int I = 0; I < FPages->count(); ++I)
            if (QWidget* Close = FPages->tabBar()->tabButton(I, QTabBar::RightSide))
                Close->setVisible(I == Current && I != 0);
    });
    connect(FPages, &QTabWidget::tabCloseRequested, this, [this](int Index) {
        if (Index <= 0)
            return;
        QWidget* Page = FPages->widget(Index);
        FPages->removeTab(Index);
        Page->deleteLater();
        FPages->setCurrentIndex(0);
    });
    connect(FContactView, &TContactTreeView::ContactActivated, this,
            [this] { SendImMessageToSelected(); });
    connect(FContactView, &TContactTreeView::SearchResultActivated, this,
            [this](const QString& UserID) { ShowTalkForm(UserID, false); });
    connect(FContactView, &TContactTreeView::ContextMenuRequested, this,
            [this](const QPoint& Pos) { FMenuImUser->popup(Pos); });
}

void TfrmMain::BuildStatusBar()
{
    const int Widths[] = {120, 150, 150, 120, 300, 80};
    for (int Width : Widths) {
        auto* Panel = new QLabel(this);
        Panel->setTextFormat(Qt::PlainText); // names from the server
        Panel->setMinimumWidth(Width);
        statusBar()->addWidget(Panel, Width == 300 ? 1 : 0);
        FStatusPanels << Panel;
    }
    statusBar()->setObjectName(QStringLiteral("stbTalveroSum"));
}

QLabel* TfrmMain::StatusPanel(int Index) const
{
    return FStatusPanels.value(Index);
}

void TfrmMain::BuildReconnectPanel()
{
    PlTryConnectWait = new QFrame(this);
    PlTryConnectWait->setObjectName(QStringLiteral("PlTryConnectWait"));
    PlTryConnectWait->setFrameShape(QFrame::Box);
    PlTryConnectWait->setAutoFillBackground(true);
    lbTryConnectHint = new QLabel(TReconnectSupervisor::InitialHint, PlTryConnectWait);
    lbTryConnectHint->setStyleSheet(QStringLiteral("color:red;font-size:14px"));
    BtnConnect = new QPushButton(QStringLiteral("重新连接"), PlTryConnectWait);
    BtnConnect->hide();
    auto* Layout = new QVBoxLayout(PlTryConnectWait);
    Layout->addWidget(lbTryConnectHint);
    Layout->addWidget(BtnConnect, 0, Qt::AlignCenter);
    PlTryConnectWait->resize(420, 90);
    PlTryConnectWait->hide();
    connect(BtnConnect, &QPushButton::clicked, FSupervisor, &TReconnectSupervisor::ManualReconnect);
}

void TfrmMain::CentreReconnectPanel()
{
    PlTryConnectWait->move((width() - PlTryConnectWait->width()) / 2,
                           (height() - PlTryConnectWait->height()) / 2);
}

void TfrmMain::SyncReconnectPanel()
{
    StatusPanel(0)->setText(FSupervisor->StatusText());
    lbTryConnectHint->setText(FSupervisor->HintText());
    BtnConnect->setVisible(FSupervisor->ButtonVisible());
    PlTryConnectWait->setVisible(FSupervisor->PanelVisible());
    if (FSupervisor->PanelVisible()) {
        CentreReconnectPanel();
        PlTryConnectWait->raise();
    }
}

void TfrmMain::resizeEvent(QResizeEvent* Event)
{
    QMainWindow::resizeEvent(Event);
    CentreReconnectPanel();
}

void TfrmMain::SetupWeiboAccounts()
{
    const TMeInfo& Me = FClient->MeInfo();
    FWeibo->SetAppKey(FClient->systemappkey());
    FWeibo->SetAppSecret(FClient->systemappsecret());
    FWeibo->ClearUser();
    FWeibo->AddUser(FClient->systemoauth_token(), FClient->systemoauth_token_secret());
    if (!Me.oauth_token.trimmed().isEmpty() && !Me.oauth_token_secret.trimmed().isEmpty())
        FWeibo->AddUser(Me.oauth_token, Me.oauth_token_secret);
}

TfrmSendWeibo* TfrmMain::OpenSendWeibo()
{
    auto* Dialog = new TfrmSendWeibo(*FWeibo, FClient->MeInfo(), FService.PublicWebAddress, this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->show();
    return Dialog;
}

TMusicPlay* TfrmMain::MusicPlay()
{
    // Made on first use: opening an audio pipeline costs start-up time most sessions never
    // need.
    if (!FMusicPlay)
        FMusicPlay = std::make_unique<TMusicPlay>(std::make_unique<TQtMusicBackend>());
    return FMusicPlay.get();
}

bool TfrmMain::ItemChecked(const QString& Caption) const
{
    const QAction* Item = FMenus->Item(Caption);
    return Item && Item->isChecked();
}

bool TfrmMain::RoomSoundEnabled() const
{
    return ItemChecked(QStringLiteral("开启专家课堂声音提示"));
}

QWidget* TfrmMain::ShowNotice(const QString& Title, const QString& Html, int CloseAfterMs)
{
    if (FShowHintNotice)
        return FShowHintNotice(Title, Html, CloseAfterMs);
    return TfrmHintNotice::ShowHintNotice(Title, Html, CloseAfterMs, this);
}

void TfrmMain::WireMenus()
{
    const auto On = [this](const QString& Caption, auto Slot) {
        if (QAction* Item = FMenus->Item(Caption))
            connect(Item, &QAction::triggered, this, Slot);
    };
    const auto OnButton = [this](const QString& Caption, auto Slot) {
        if (QAction* Button = FMenus->ToolButton(Caption))
            connect(Button, &QAction::triggered, this, Slot);
    };
    On(QStringLiteral("重新登录"), [this] { FSupervisor->ManualReconnect(); });
    On(QStringLiteral("登录界面设置"), [this] { OpenLoginPageSettings(); });
    On(QStringLiteral("退出系统"), [this] { close(); });
    On(QStringLiteral("专家课堂"), [this] { OpenRoomHall(); });
    OnButton(QStringLiteral(" 专家课堂"), [this] { OpenRoomHall(); });
    On(QStringLiteral("升级"),
       [this] { StartExternalProgram(FService.UpdaterCommand, {}, FBoxes, this); });
    On(QStringLiteral("计算器"), [this] { StartCalculator(FService.Calculators, FBoxes, this); });
    On(QStringLiteral("设置我的状态为免打扰"),
       [this](bool Checked) { FClient->SetNoDisturb(Checked); });
    On(QStringLiteral("管理我的共享文件"), [this] { ShowFileShareForm(FLogin.LoginUserID); });
    On(QStringLiteral("发送微博"), [this] { OpenSendWeibo(); });
    On(QStringLiteral("授权微博"), [this] {
        FWeibo->Authorization([this](bool Ok) {
            if (Ok)
                FBoxes.Information(QStringLiteral("恭喜你，授权成功！"), this);
        });
    });
    for (auto [Caption, Type] : {std::pair{u"发送系统公告", 3}, {u"发送系统通知", 99}})
        On(QString::fromUtf16(Caption), [this, Type] {
            TfrmInputNotice Dialog(
                Type,
                [this](int Room, int Kind, const QString& Html) {
                    FClient->SendNotice(Room, Kind, Html);
                },
                FBoxes, this);
            Dialog.exec();
        });
    On(QStringLiteral("分享"), [this] { OpenShare(); });
    On(QStringLiteral("耳麦测试"), [this] { OpenHeadsetTest(); });
    On(QStringLiteral("关于"), [this] { TfrmAbout(FLogin.TitlePrefix, this).exec(); });
    On(QStringLiteral("打开日志文件夹"), [this] { OpenLogFolder(); });
    On(QStringLiteral("期货资金管理模型"),
       [this] { OpenTradeModel(TfrmTrade::OpenFromMenu(TradeModelDeps())); });
    On(QStringLiteral("排课管理"), [this] {
        FBackOffice->OpenRoomSchedule(
            {FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID}, this);
    });
    On(QStringLiteral("客户管理"), [this] {
        FBackOffice->OpenCustomers({FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID},
                                   FLogin.TitlePrefix, this);
    });
    On(QStringLiteral("部门管理"), [this] {
        FBackOffice->OpenDepartments({FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID},
                                     FMenus->ModuleItems(), this);
    });
    On(QStringLiteral("用户管理"), [this] {
        FBackOffice->OpenAccounts({FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID},
                                  FMenus->ModuleItems(), this);
    });
    On(QStringLiteral("修改密码"), [this] {
        FBackOffice->ChangePassword({FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID},
                                    FLogin.TitlePrefix, this);
    });
    On(QStringLiteral("专家管理"), [this] {
        FBackOffice->OpenExperts(
            {FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID}, FLogin.TitlePrefix,
            {FService.ServerHost, FService.BackOfficeFtpPort, FService.BackOfficeFtpUser,
             BackOfficeFtpPassword(FService, FPaths.ConfigFile(), FSecrets), QString()},
            this);
    });
    On(QStringLiteral("我的订阅"), [this] {
        FBackOffice->OpenSubscribers({FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID},
                                     this);
    });
    for (const QString& Caption :
         {QStringLiteral("聊天记录"), QStringLiteral("课堂笔记"), QStringLiteral("专家风采"),
          QStringLiteral("专家专栏"), QStringLiteral("期货品种计算工具"),
          QStringLiteral("客户直通车"), QStringLiteral("服务管理"), QStringLiteral("导航管理")})
        On(Caption, [this, Caption] { OpenInfoPage(Caption); });
    for (const QString& Caption :
         {QStringLiteral(" 专家风采"), QStringLiteral(" 专家专栏"), QStringLiteral(" 课堂笔记"),
          QStringLiteral(" Talvero商城"), QStringLiteral(" 服务指南"),
          QStringLiteral(" 股票大世界"), QStringLiteral(" 期货大世界")})
        OnButton(Caption, [this, Caption] { OpenInfoPage(Caption); });
}

void TfrmMain::OpenInfoPage(const QString& Caption)
{
    const TInfoPageKind* Kind = InfoPages::ForCaption(Caption);
    if (!Kind)
        return;
    ShowChildForm(Kind->TabCaption, [this, Kind] {
        const TInfoViewer Viewer = InfoViewer();
        return new TfrmInfoPage(*Kind, InfoPages::Address(Kind->Page, FInfoHosts, Viewer), Viewer);
    });
}

TInfoViewer TfrmMain::InfoViewer() const
{
    return {FLogin.LoginDeptID, FLogin.LoginUserType, FClient->MeInfo().IBTeach};
}

void TfrmMain::BuildContactMenu()
{
    FMenuImUser = new QMenu(this);
    FMenuImUser->setObjectName(QStringLiteral("menuImUser"));
    const auto Add = [this](const QString& Caption, auto Slot) {
        QAction* Item = FMenuImUser->addAction(Caption);
        connect(Item, &QAction::triggered, this, Slot);
    };
    Add(QStringLiteral("发送即时消息"), [this] { SendImMessageToSelected(); });
    Add(QStringLiteral("发送手机短信"), [this] { SendSmsToSelected(); });
    Add(QStringLiteral("查看共享文件"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            ShowFileShareForm(Contact->UserId);
    });
    Add(QStringLiteral("查看聊天记录"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            TfrmViewHistory::ShowTalkHistory(FLogin.LoginUserID, Contact->UserId, HT_ImMes, this,
                                             ReceivedPolicy());
    });
    Add(QStringLiteral("强制对方下线"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            ForceUserOffline(Contact->UserId, FContactView->SelectedCaption());
    });
    Add(QStringLiteral("查看上线记录"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            FBackOffice->OpenLoginLog(
                {FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID}, Contact->UserId,
                this);
    });
    Add(QStringLiteral("所属财富顾问"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            FBackOffice->ShowCustomerAdvisor(
                {FLogin.LoginUserID, FLogin.LoginUserType, FLogin.LoginDeptID}, Contact->UserId,
                this);
    });
    connect(FMenuImUser, &QMenu::aboutToShow, this, &TfrmMain::UpdateContactMenu);
}

void TfrmMain::UpdateContactMenu()
{
    const auto Contact = FContactView->SelectedContact();
    const TContactMenuState S = ContactMenuState(FLogin.LoginUserType, FContactView->SelectedKind(),
                                                 Contact ? Contact->UserType : 0);
    const QList<std::pair<QString, bool>> Items = {{QStringLiteral("发送即时消息"), S.SendMessage},
                                                   {QStringLiteral("发送手机短信"), S.SendSms},
                                                   {QStringLiteral("查看共享文件"), S.ViewShared},
                                                   {QStringLiteral("强制对方下线"), S.ForceOffline},
                                                   {QStringLiteral("查看聊天记录"), S.ViewHistory},
                                                   {QStringLiteral("查看上线记录"), S.LoginLog},
                                                   {QStringLiteral("所属财富顾问"), S.Advisor}};
    for (QAction* Item : FMenuImUser->actions())
        for (const auto& [Caption, Visible] : Items)
            if (Item->text() == Caption)
                Item->setVisible(Visible);
}

void TfrmMain::SendImMessageToSelected()
{
    const auto Contact = FContactView->SelectedContact();
    if (!Contact)
        return;
    if (Contact->UserType == UT_Customer && FLogin.LoginUserType == UT_Expert) {
        FBoxes.Error(QStringLiteral("请进入专家课堂与客户直接交流！"), this, MsgCaption::Hint);
        return;
    }
    ShowTalkForm(Contact->UserId, true);
}

void TfrmMain::SendSmsToSelected()
{
    if (FContactView->SelectedKind() == TContactNodeKind::None)
        return;
    if (!ModuleListContains(FLogin.ModuleList, 88)) {
        FBoxes.Error(QStringLiteral("您没有权限使用短信功能！"), this, MsgCaption::Hint);
        return;
    }
    if (const auto Contact = FContactView->SelectedContact()) {
        FPhoneMes->OpenForContact(Contact->NickName, Contact->PhoneNum);
        return;
    }
    QList<TMeInfo> Group;
    if (const TContactGroup* Node = FContactModel.FindGroup(FContactView->SelectedGroup()))
        for (const QString& UserID : Node->Contacts)
            if (const TMeInfo* Contact = FContactModel.Find(UserID))
                Group << *Contact;
    FPhoneMes->OpenForGroup(Group);
}

TfrmLoginPage* TfrmMain::OpenLoginPageSettings()
{
    auto* Dialog = new TfrmLoginPage(
        FStartTab,
        [this](int StartTab, QString* Error) { return SaveStartTab(FLocal, StartTab, Error); },
        FBoxes, this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(Dialog, &QDialog::accepted, this, [this, Dialog] { FStartTab = Dialog->StartTab(); });
    Dialog->open();
    return Dialog;
}

TfrmAdv* TfrmMain::OpenShare()
{
    const TMeInfo& Me = FClient->MeInfo();
    auto* Dialog =
        new TfrmAdv(ShareTextLines(Me.UserType, Me.UserId, Me.IBOperID, FService.DownloadAddress),
                    FBoxes, this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->show();
    return Dialog;
}

void TfrmMain::OpenLogFolder()
{
    QString Folder;
    try {
        Folder = FPaths.LogPath();
    } catch (const std::exception&) {
        Folder = FPaths.DataRoot() + QStringLiteral("log/");
    }
    if (!FOpenUrl(QUrl::fromLocalFile(Folder)))
        FBoxes.Information(
            QStringLiteral("日志在文件夹 %1 中。").arg(QDir::toNativeSeparators(Folder)), this);
}

QWidget* TfrmMain::OpenHeadsetTest()
{
    if (!FHeadsetTest)
        FHeadsetTest = new TfrmHeadsetTest;
    FHeadsetTest->show();
    FHeadsetTest->raise();
    FHeadsetTest->activateWindow();
    return FHeadsetTest;
}

void TfrmMain::ForceUserOffline(const QString& UserID, const QString& ShowName)
{
    auto* Dialog = new TfrmDisConnectUser(
        [this](const QString& Id, const QString& Reason) { FClient->DisConnectUser(Id, Reason); },
        FBoxes, this);
    Dialog->SetUserID(UserID);
    Dialog->SetShowName(ShowName);
    Dialog->open();
}

void TfrmMain::WireClientEvents()
{
    TVekAppClient& C = *FClient;
    C.SetOnLogin([this](int ErrorId) { OnLogin(ErrorId); });
    C.SetOnImFriendList([this](const QString& List) { OnImFriendList(List); });
    C.SetOnAddUserToImUserList([this](TMeInfo& User) { OnAddUserToImUserList(User); });
    C.SetOnUserState([this](int Type, const QString& Id, const QString& Nick, bool Online) {
        OnUserState(Type, Id, Nick, Online);
    });
    C.SetOnDisConnect([this] { OnConnectionLost(); });
    C.SetOnHeartbeat([this](bool IsConnect) {
        if (IsConnect)
            FSupervisor->HeartbeatOk();
        else
            OnConnectionLost();
    });
    C.SetOnDisConnectUser([this](const QString& Reason) { OnDisConnectUser(Reason); });
    C.SetOnRecNotice([this](int RoomID, int Type, const QString& Content) {
        OnRecNotice(RoomID, Type, Content);
    });
    C.SetOnDecreaseCmsCount([this] {
        ApplyLoginInfo();
        FPhoneMes->BalanceChanged();
    });
    C.SetOnRecImSendMes([this](TMessageItem& Item) { OnRecImSendMes(Item); });
    C.SetOnIMImageUploadEnd([this](const QString& From, const QString& To, const QString& Md5) {
        OnIMImageUploadEnd(From, To, Md5);
    });
    C.SetOnRecPhoneMes([this](TPhoneMesItem& Item) { OnRecPhoneMes(Item); });
    C.SetOnPhoneSendMes([this](TPhoneMesItem& Item) { OnPhoneSendMes(Item); });
    C.SetOnCreateRoom([this](std::unique_ptr<TRoomItem> Room, const QString& Error) {
        OnCreateRoom(std::move(Room), Error);
    });
}

TfrmLogin* TfrmMain::OpenLoginForm()
{
    FLoginForm = new TfrmLogin(*FClient, FService, FLocal, FSecrets, FBoxes);
    FLoginForm->setAttribute(Qt::WA_DeleteOnClose);
    FPartnerName = FLoginForm->Settings().PartnerName;
    FStartTab = FLoginForm->Settings().StartTab;
    FService = FLoginForm->ServiceSettings();
    connect(FLoginForm, &QDialog::rejected, this, &TfrmMain::LoginAbandoned);
    FLoginForm->show();
    return FLoginForm;
}

TfrmLogin* TfrmMain::LoginForm() const
{
    return FLoginForm;
}

bool TfrmMain::ExecLogin()
{
    TfrmLogin* Form = OpenLoginForm();
    Form->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool Accepted = Form->exec() == QDialog::Accepted;
    delete Form;
    return Accepted && FLoggedIn;
}

void TfrmMain::OnLogin(int ErrorId)
{
    if (FLoginForm)
        FLoginForm->HandleLogin(ErrorId);
}

void TfrmMain::OnImFriendList(const QString& FriendList)
{
    if (FLoginForm)
        FLoginForm->HandleContactList();
    AfterLogin();
    FContactModel.Build(FClient->MeInfo().UserType, FClient->MeInfo().UserId, FriendList,
                        FService.MaxListEntries);
    FContactView->Render();
    if (FLoggedIn)
        return;
    FLoggedIn = true;
    LoadUserSettings();
    if (FLogin.LoginUserType != UT_SuperAdmin)
        FMenus->ApplyModuleRights(FLogin.ModuleList);
    setWindowTitle(MainWindowCaption(FLogin.TitlePrefix));
}

void TfrmMain::AfterLogin()
{
    if (FLoginForm)
        FLoginForm->FinishLogin();
    FSupervisor->LoginCompleted();
    ApplyLoginInfo();
    SetupWeiboAccounts();
    ApplyUserTypeMenus(FClient->MeInfo().UserType);
    PrepareUserHistory();
    // Pictures may come from the image web root of this login from now on.
    SetImageWebRoot(FClient->ImageWebRoot());
    ShowDeptNotice(CleanReceived(FClient->deptnotice()));
    ShowTip(QStringLiteral("温馨问候"), 0);
    ArmMembershipReminder();
    if (FRoomHall)
        FClient->Connect();
}

void TfrmMain::ArmMembershipReminder()
{
    if (FTmrHour.isActive() || !NeedsMembershipReminder(FClient->MeInfo(), QDate::currentDate()))
        return;
    FTmrHour.start(TimerIntervals().MembershipReminder);
}

void TfrmMain::ShowTip(const QString& Title, int Kind)
{
    const QString Tip = TTipsStore(FPaths.DictDataFile()).RandomTip(Kind);
    ShowNotice(Title, RedNoticeBlock(Tip), TimerIntervals().NoticeClose);
}

void TfrmMain::OnShowTime()
{
    if (!FLoggedIn || FClient->MeInfo().UserType == UT_Expert)
        return;
    const QDateTime Now = FClock();
    if (const auto Tip = FTips.Tick(Now.date(), Now.time()))
        ShowTip(Tip->Title, Tip->Kind);
}

void TfrmMain::OnMembershipTick()
{
    const auto Days = MembershipDaysLeft(FClient->MeInfo().Vipedate, QDate::currentDate());
    ShowNotice(QStringLiteral("温馨提醒"), MembershipReminderHtml(Days.value_or(0)),
               TimerIntervals().NoticeClose);
}

void TfrmMain::ApplyLoginInfo()
{
    const TMeInfo& Me = FClient->MeInfo();
    FLogin = TLoginContext::From(Me, FPartnerName);
    // The service's one-line notice page; without a web host there is no bar.
    FSysNotice->setVisible(!FService.WebHost.isEmpty());
    if (!FService.WebHost.isEmpty())
        FSysNotice->Navigate(QStringLiteral("http://") + FService.WebHost +
                             QStringLiteral("/talvero/notice.htm"));
    StatusPanel(0)->setText(FSupervisor->StatusText());
    StatusPanel(1)->setText(AccountPanelText(Me));
    StatusPanel(2)->setText(NickNamePanelText(Me));
    StatusPanel(3)->setText(UserTypePanelText(Me));
    StatusPanel(4)->setText(LevelPanelText(Me.OnlineTime));
    const QDate EndDate = QDate::fromString(Me.Vipedate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (Me.IBTeach && EndDate.isValid())
        StatusPanel(5)->setText(QStringLiteral("VIP截止日期： ") +
                                QLocale().toString(EndDate, QLocale::LongFormat));
    if (Me.UserType == UT_Customer)
        if (QMenu* Weibo = FMenus->TopMenu(QStringLiteral("微博")))
            Weibo->menuAction()->setVisible(false);
}

void TfrmMain::ApplyUserTypeMenus(int UserType)
{
    FMenus->ApplyUserTypeMenus(UserType);
}

void TfrmMain::PrepareUserHistory()
{
    if (!FDataManage->OpenUserDatabase(FLogin.LoginUserID))
        LogWarning(
            lcHistory(),
            QStringLiteral("history database for %1 could not be opened").arg(FLogin.LoginUserID));
}

void TfrmMain::LoadUserSettings()
{
    FUserSettings = TUserSettings::Load(FPaths.GetUserConfigFile(FLogin.LoginUserID));
    FMenus->Item(QStringLiteral("开启上下线提示"))->setChecked(FUserSettings.IsOpenMessage);
    FMenus->Item(QStringLiteral("开启专家课堂声音提示"))->setChecked(FUserSettings.IsOpenRoomSound);
    FMenus->Item(QStringLiteral("开启一对一交流声音提示"))->setChecked(FUserSettings.IsOpenImSound);
    FMenus->Item(QStringLiteral("关闭时最小化到托盘"))->setChecked(FUserSettings.CloseToTray);
    OpenRoomHall();
    const QString StartCaption = StartTabCaption(FStartTab);
    if (!StartCaption.isEmpty())
        OpenInfoPage(StartCaption);
}

void TfrmMain::SaveUserSettings()
{
    if (FLogin.LoginUserID.isEmpty())
        return;
    FUserSettings.IsOpenMessage = ItemChecked(QStringLiteral("开启上下线提示"));
    FUserSettings.IsOpenRoomSound = ItemChecked(QStringLiteral("开启专家课堂声音提示"));
    FUserSettings.IsOpenImSound = ItemChecked(QStringLiteral("开启一对一交流声音提示"));
    FUserSettings.CloseToTray = ItemChecked(QStringLiteral("关闭时最小化到托盘"));
    QString Error;
    if (!FUserSettings.Save(FPaths.GetUserConfigFile(FLogin.LoginUserID), &Error))
        FBoxes.Warning(QStringLiteral("设置保存失败！") + Error, this);
}

void TfrmMain::OnAddUserToImUserList(TMeInfo& UserInfo)
{
    const QString UserID = UserInfo.UserId;
    FContactView->ApplyMove(UserID, FContactModel.AddContact(UserID));
}

void TfrmMain::OnUserState(int UserType, const QString& UserID, const QString& NickName,
                           bool IsOnline)
{
    if (!FClient->FindFriendInfoByID(UserID))
        return;
    FContactView->ApplyMove(UserID, FContactModel.SetOnline(UserID, IsOnline));
    FContactModel.RefreshCaptions();
    FContactView->RefreshCaptions();
    if (auto* Talk = qobject_cast<TfrmTalk*>(FindTalkForm(UserID)))
        Talk->UpdateUserHead();
    const bool Self = UserID.compare(FLogin.LoginUserID, Qt::CaseInsensitive) == 0;
    if (Self || !ItemChecked(QStringLiteral("开启上下线提示")) ||
        !ShouldAnnouncePresence(FLogin.LoginUserType, UserType, IsOnline))
        return;
    ShowNotice(PresenceReminderTitle(IsOnline),
               PresenceReminderHtml(UserType, UserID, NickName, IsOnline),
               TimerIntervals().HintNoticeClose);
}

void TfrmMain::OnConnectionLost()
{
    if (FRoomHall)
        FRoomHall->DoEventOnDisConnect();
    FSupervisor->ConnectionLost();
}

void TfrmMain::OnDisConnectUser(const QString& Reason)
{
    FClient->DisConnect();
    hide();
    QPointer<QWidget> Notice =
        ShowNotice(QStringLiteral("您被强制下线了"),
                   FormatAlertLine(QStringLiteral("原因是：") + Reason.toHtmlEscaped()),
                   TimerIntervals().NoticeClose);
    if (Notice) {
        QEventLoop Loop;
        connect(Notice, &QObject::destroyed, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    FExitProcess();
}

TReceivedHtmlPolicy TfrmMain::ReceivedPolicy() const
{
    return MakeReceivedHtmlPolicy(FClient->ImageWebRoot(), FService.Limits);
}

QString TfrmMain::CleanReceived(const QString& Html) const
{
    return CleanReceivedHtml(Html, ReceivedPolicy());
}

void TfrmMain::ShowDeptNotice(const QString& Html)
{
    if (ShowHtmlFile(*FDeptNotice, NK_Dept, Html, FLogin.LoginUserID))
        return;
    FDeptNotice->Clear();
    WriteHtmlToWeb(*FDeptNotice, Html, false, true);
}

void TfrmMain::OnRecNotice(int RoomID, int NoticeType, const QString& Received)
{
    const QString Content = CleanReceived(Received);
    switch (NoticeType) {
    case 2:
    case 4:
        if (FRoomHall) {
            THintInfoItem Hint;
            Hint.RoomID = RoomID;
            Hint.Content = Content;
            FRoomHall->ChatRoomAddInfo(IT_Notice, Hint);
            ShowNotice(QStringLiteral("专家课堂【") + FRoomHall->RoomIDToRoomName(RoomID) +
                           QStringLiteral("】公告"),
                       Content, TimerIntervals().NoticeClose);
        }
        break;
    case 3:
        ShowDeptNotice(Content);
        ShowNotice(QStringLiteral("系统公告"), Content, TimerIntervals().NoticeClose);
        break;
    case 5:
        // Masked before cleaning: the cleaning escapes a bare ">" or "<" of a marker.
        if (FRoomHall)
            OnBoxMessage(RoomID, Received);
        break;
    case 99:
        ShowNotice(QStringLiteral("系统通知"), Content, TimerIntervals().NoticeClose);
        break;
    default:
        break;
    }
}

void TfrmMain::OnBoxMessage(int RoomID, const QString& Received)
{
    if (RoomSoundEnabled())
        FPlaySound(FPaths.CmdSoundFile());
    const TfrmChat* Room = FRoomHall->FindRoomForm(RoomID);
    const TBoxMessagePlan Plan =
        PlanBoxMessage(FLogin.LoginUserType, Room != nullptr, Room && Room->InBox());
    if (Plan.Popup)
        ShowNotice(QStringLiteral("Talvero专家百宝箱"),
                   CleanReceived(Plan.Mask ? MaskBoxMessage(Received) : Received),
                   TimerIntervals().NoticeClose);
}

void TfrmMain::OnRecImSendMes(TMessageItem& Item)
{
    const TImMessageContent Content =
        PrepareImMessageContent(Item.Content, Item.ImgData, FPaths.WaitImgFile(),
                                FClient->ImageWebRoot(), FService.Limits);
    Item.Content = Content.Shown;
    Item.FontString = ReadableFontString(Item.FontString);
    const bool FromMe = Item.FromUser.compare(FLogin.LoginUserID, Qt::CaseInsensitive) == 0;
    if (!FromMe && ItemChecked(QStringLiteral("开启一对一交流声音提示")))
        FPlaySound(FPaths.IMMessageSoundFile());
    if (!FromMe)
        FTray->TalkMessage(Item.FromNickName.isEmpty() ? Item.FromUser : Item.FromNickName,
                           Content.Shown, Item.IsHistory, QApplication::activeWindow() != nullptr);
    if (auto* Talk =
            qobject_cast<TfrmTalk*>(ShowTalkForm(FromMe ? Item.ToUser : Item.FromUser, false)))
        Talk->AddMessage(Item);
    Item.Content = Content.Stored;
    FDataManage->SaveIMMessage(Item);
}

void TfrmMain::OnIMImageUploadEnd(const QString& FromUserID, const QString& ToUserID,
                                  const QString& MD5FileName)
{
    for (const QString& Id : {ToUserID, FromUserID})
        if (auto* Talk = qobject_cast<TfrmTalk*>(FindTalkForm(Id)))
            Talk->LoadCustomImage(MD5FileName);
}

void TfrmMain::OnRecPhoneMes(TPhoneMesItem& Item)
{
    FPhoneMes->BalanceChanged();
    if (Item.IsSendOk) {
        ApplyLoginInfo();
        ShowNotice(QStringLiteral("系统提示"), FormatAlertLine(QStringLiteral("短信发送成功！")),
                   TimerIntervals().NoticeClose);
    } else {
        ShowNotice(QStringLiteral("系统提示"),
                   FormatAlertLine(QStringLiteral("短信发送失败，请联系管理员！")),
                   TimerIntervals().NoticeClose);
    }
}

void TfrmMain::OnPhoneSendMes(TPhoneMesItem& Item)
{
    if (ItemChecked(QStringLiteral("开启一对一交流声音提示")))
        FPlaySound(FPaths.IMMessageSoundFile());
    FPhoneMes->ShowReply(Item, QDateTime::currentDateTime());
}

void TfrmMain::OnCreateRoom(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo)
{
    if (FRoomHall) {
        FRoomHall->CreateRoomResult(std::move(RoomItem), ErrorInfo);
        return;
    }
    if (!RoomItem) {
        FBoxes.Error(ErrorInfo, this, MsgCaption::Error);
        return;
    }
    const bool Mine = RoomItem->WorkUser.compare(FLogin.LoginUserID, Qt::CaseInsensitive) == 0;
    const QString RoomName = RoomItem->RoomName;
    if (FRoomHall)
        FRoomHall->DoAddRoomItem(std::move(RoomItem));
    if (Mine)
        FBoxes.Information(QStringLiteral("创建专家课堂[%1]成功！").arg(RoomName), this);
}

QWidget* TfrmMain::FindTalkForm(const QString& UserID) const
{
    return FTalkFormList.Find(UserID);
}

QWidget* TfrmMain::ShowTalkForm(const QString& UserID, bool IsUserDo)
{
    QWidget* Talk = FindTalkForm(UserID);
    if (!Talk) {
        auto* Form = new TfrmTalk(*FClient, *this);
        Form->SetToUserID(UserID);
        FTalkFormList.Add(UserID, Form);
        Talk = Form;
        if (IsUserDo)
            Talk->show();
        else
            Talk->showMinimized();
    }
    if (IsUserDo) {
        Talk->showNormal();
        Talk->raise();
        Talk->activateWindow();
    } else {
        QApplication::alert(Talk);
    }
    return Talk;
}

void TfrmMain::RemoveTalkForm(QWidget* TalkForm)
{
    FTalkFormList.Remove(TalkForm);
}

TChatFont TfrmMain::TalkFont() const
{
    return TChatFont::FromQFont(FUserSettings.IMMessageFont, FUserSettings.IMMessageColor);
}

void TfrmMain::SetTalkFont(const TChatFont& Font)
{
    FUserSettings.IMMessageFont = Font.ToQFont();
    FUserSettings.IMMessageColor = Font.ToQColor();
}

void TfrmMain::ShowTalkHistory(const QString& UserID)
{
    TfrmViewHistory::ShowTalkHistory(FLogin.LoginUserID, UserID, HT_ImMes, this, ReceivedPolicy());
}

QWidget* TfrmMain::FindFileShareForm(const QString& UserID) const
{
    return FFileShareFormList.Find(UserID);
}

QWidget* TfrmMain::ShowFileShareForm(const QString& UserID)
{
    QWidget* Share = FindFileShareForm(UserID);
    if (!Share) {
        auto* Form = new TfrmFileShare(*FClient);
        Form->Session().SetDownloadCap(FService.Limits.MaxDownloadBytes);
        FFileShareFormList.Add(UserID, Form);
        Form->SetToUserID(UserID);
        Share = Form;
    }
    Share->show();
    Share->raise();
    Share->activateWindow();
    return Share;
}

bool TfrmMain::FindPage(const QString& Caption)
{
    for (int I = FPages->count() - 1; I >= 0; --I)
        if (FPages->tabText(I) == Caption) {
            FPages->setCurrentIndex(I);
            return true;
        }
    return false;
}

void TfrmMain::ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create)
{
    if (FindPage(Caption))
        return;
    QWidget* Child = Create();
    if (!Child) {
        FBoxes.Error(QStringLiteral("operchildform"), this);
        return;
    }
    Child->setWindowFlags(Qt::Widget);
    FPages->setCurrentIndex(FPages->addTab(Child, Caption));
}

void TfrmMain::OpenRoomHall()
{
    if (FindPage(RoomHallCaption))
        return;
    // The hall announces the user to the room service itself.
    ShowChildForm(RoomHallCaption, [this] {
        FRoomHall = new TfrmChatMain(*FClient, *this);
        FRoomHall->SetMaxMembers(FService.MaxListEntries);
        connect(FRoomHall->PageControlChat(), &QTabWidget::currentChanged, this,
                &TfrmMain::MarkShownRoomsRead);
        return FRoomHall.data();
    });
}

TfrmChatMain* TfrmMain::RoomHall() const
{
    return FRoomHall;
}

void TfrmMain::CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                                   const QString& ASaveName, const QString& AFileName)
{
    FPictureUploads->Start(TUploadType(AUploadType), ARoomID, AUserID, ASaveName, AFileName);
}

void TfrmMain::FlashMainWindow()
{
    QApplication::alert(this);
}

void TfrmMain::ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                               THistoryType HistoryType)
{
    TfrmViewHistory::ShowRoomHistory(DeptID, RoomID, FromUser, HistoryType, this, ReceivedPolicy());
}

void TfrmMain::ShowHintNotice(const QString& Title, const QString& Html)
{
    ShowNotice(Title, Html, TimerIntervals().NoticeClose);
}

// A room is being read when its page is on show in the active window.
static bool RoomInFront(const QWidget& Room)
{
    return Room.isVisible() && Room.isActiveWindow();
}

void TfrmMain::MarkShownRoomsRead()
{
    if (!FRoomHall)
        return;
    for (TfrmChat* Room : FRoomHall->RoomForms())
        if (RoomInFront(*Room))
            FTray->RoomRead(Room->RoomID());
}

void TfrmMain::RoomMessageShown(const TMessageItem& Item, bool RoomActive)
{
    // What the user wrote comes back from the server; it was read as it was written.
    if (!SameUserId(Item.FromUser, FLogin.LoginUserID))
        FTray->RoomMessage(Item.RoomID, Item.IsHistory, RoomActive);
}

void TfrmMain::ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption)
{
    const TInfoViewer Viewer = InfoViewer();
    TfrmInfoPage::ExecRoomPage(Page, Caption, InfoPages::Address(Page, FInfoHosts, Viewer, RoomID),
                               Viewer, this);
}

void TfrmMain::ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom)
{
    OpenTradeModel(TfrmTrade::OpenFromInstruction(TradeModelDeps(), ACmdStr, ACmdFrom));
}

TfrmTrade::TDeps TfrmMain::TradeModelDeps()
{
    // No window port here: terminals whose windows can be filled exist on Windows only.
    return {FPaths.DictDataFile(), &FLocal, FLogin.ModuleList, &FBoxes, nullptr, FClock};
}

void TfrmMain::OpenTradeModel(TfrmTrade* Window)
{
    // A model window has its own taskbar button, so it has no parent; it goes with us.
    connect(this, &QObject::destroyed, Window, &QObject::deleteLater);
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    if (FClosing) {
        Event->accept();
        return;
    }
    if (!FQuitting && FTray->HidesOnClose(ItemChecked(QStringLiteral("关闭时最小化到托盘")))) {
        // Hidden in the tray, the program must outlive the room and talk windows it still has.
        QApplication::setQuitOnLastWindowClosed(false);
        hide();
        Event->ignore();
        return;
    }
    if (!FBoxes.Ask(MsgCaption::Question, QStringLiteral("您确定要退出系统吗？"), this)) {
        Event->ignore();
        return;
    }
    FClosing = true;
    QApplication::setQuitOnLastWindowClosed(true);
    FPictureUploads->InterruptAll();
    if (FRoomHall)
        FRoomHall->DoEventOnFree();
    hide();
    KillProcessByName(QStringLiteral("RIDederoVid.exe"));
    SaveUserSettings();
    DeleteDirectoryTree(FPaths.CutScreenPath());
    Event->ignore();
    // One leave request per room waits in the paced queue; the link closes when the window
    // goes, so let them all reach the server first (bounded, so a dead link cannot hold us).
    FClient->FlushSendQueue(TVekAppClient::DefaultFlushTimeoutMs, [this](bool) {
        close();
        FExitProcess();
    });
}
