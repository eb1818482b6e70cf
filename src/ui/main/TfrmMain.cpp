/*
 * Runs the main window: the contact tree with a notice area on the left, closable function pages
 * in tabs on the right, a system notice bar, status panels and a reconnect panel floating over the
 * centre. A TAppSession built in the constructor holds the client, settings and reconnect
 * supervisor. The window receives client events through methods such as LoginReplied,
 * ContactListArrived and NoticeReceived, and routes them to the login form, room hall, talk
 * windows, tray and notice pop-ups. A contact list after login runs AfterLogin each time, but
 * loads the user's settings and opens the hall only the first time. Closing either hides to the
 * tray or asks, tidies up, flushes queued requests and ends the process.
 */
#include "ui/main/TfrmMain.h"

#include "core/FileFunctions.h"
#include "core/ProcessFunctions.h"
#include "core/TMessageItem.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "core/settings/TLocalSettings.h"
#include "format/ChatHtml.h"
#include "format/ReceivedHtml.h"
#include "history/TDataManage.h"
#include "history/view/TfrmViewHistory.h"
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
#include "ui/main/ExternalPrograms.h"
#include "ui/main/TContactTreeView.h"
#include "ui/main/TMainMenus.h"
#include "ui/main/TTrayNotifier.h"
#include "ui/main/TfrmAbout.h"
#include "ui/main/TfrmAdv.h"
#include "ui/main/TfrmDisConnectUser.h"
#include "ui/main/TfrmInputNotice.h"
#include "ui/main/TfrmLogin.h"
#include "ui/main/TfrmLoginPage.h"
#include "ui/main/logic/BackOfficeSecrets.h"
#include "ui/main/logic/ShareText.h"
#include "ui/main/logic/TReconnectSupervisor.h"
#include "ui/main/logic/TSecretStore.h"
#include "ui/main/logic/TTipsStore.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"
#include "ui/sms/TPhoneMesWindows.h"
#include "ui/talk/TfrmHintNotice.h"
#include "ui/talk/TfrmTalk.h"
#include "ui/tools/TfrmInfoPage.h"
#include "ui/tools/TfrmTrade.h"
#include "weibo/view/TfrmSendWeibo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>
#include <optional>

namespace {

const QString RoomHallCaption = QStringLiteral("专家课堂");

// Turns the kept start tab into a page opened beside the hall: 1 gives StockWorld and 2
// FuturesWorld; 0, 3 and any other value open nothing extra, as the hall opens anyway.
std::optional<TInfoPage> StartPage(int StartTab)
{
    switch (StartTab) {
    case 1:
        return TInfoPage::StockWorld;
    case 2:
        return TInfoPage::FuturesWorld;
    default:
        return std::nullopt;
    }
}

} // namespace

// Paths and Boxes fall back to the shared defaults when not given; Secrets is dereferenced without
// a check, so it must be set.
TfrmMain::TfrmMain(TDeps Deps)
    : FPaths(Deps.Paths ? *Deps.Paths : PathInfo()), FSecrets(*Deps.Secrets),
      FBoxes(Deps.Boxes ? *Deps.Boxes : MessageBoxes()),
      FShowHintNotice(std::move(Deps.ShowHintNotice)), FExitProcess(std::move(Deps.ExitProcess)),
      FClock(std::move(Deps.Clock)), FOpenUrl(std::move(Deps.OpenUrl)),
      FSession(std::make_unique<TAppSession>(
          TAppSession::TDeps{.Paths = &FPaths,
                             .Options = Deps.Options,
                             .Local = Deps.Local,
                             .Client = std::move(Deps.Client),
                             .MusicPlay = std::move(Deps.MusicPlay),
                             .MicroblogPort = std::move(Deps.MicroblogPort),
                             .PlaySound = std::move(Deps.PlaySound),
                             .ReconnectMs = TimerIntervals().TryConnect},
          *this))
{
    // Each hook that is not given gets a default: leaving the event loop here, and the current
    // clock and the desktop opener further down.
    if (!FExitProcess)
        FExitProcess = [] { QCoreApplication::exit(0); };
    DataManage()->SetOnNotice([this](const QString& Text) { FBoxes.Warning(Text, this); });
    FInfoHosts = TInfoHosts::Load(Deps.Options->Ini());
    // The launcher gets two callbacks: one gets the back-office password, told by AfterRefusal
    // whether the last one was refused; the other loads a reset password from the config file.
    FBackOffice = std::make_unique<TBackOfficeLauncher>(
        TBackOfficeSettings::Load(Deps.Options->Ini()),
        [this](const TBackOfficeSettings& Settings, bool AfterRefusal,
               TBackOfficeSession::TPasswordReply Reply) {
            BackOfficePassword(
                Settings, FSecrets, this,
                [this](const QString& Describe, bool CanRemember, TPasswordAnswerHandler Answer) {
                    AskBackOfficePassword(Describe, CanRemember, this, std::move(Answer));
                },
                AfterRefusal, std::move(Reply));
        },
        [this](TBackOfficeSettings Settings, std::function<void(TBackOfficeSettings)> Done) {
            LoadResetPassword(std::move(Settings), FPaths.ConfigFile(), FSecrets, this,
                              std::move(Done));
        });
    // Picture memory is capped from the service limits before the window and its views are built.
    SetPictureMemoryBudget(FSession->Service().Limits.PictureMemoryBytes);
    FSession->Weibo()->SetShowMessage([this](bool IsError, const QString& Text) {
        if (IsError)
            FBoxes.Error(Text, this, MsgCaption::Hint);
        else
            FBoxes.Information(Text, this);
    });
    Client().SetMessageBoxHandler(
        [this](const QString& Caption, const QString& Text) { FBoxes.Error(Text, this, Caption); });
    FPhoneMes = std::make_unique<TPhoneMesWindows>(Client(), FBoxes);
    // Every Changed signal from the supervisor updates the reconnect panel and status panel 0.
    connect(&FSession->Supervisor(), &TReconnectSupervisor::Changed, this,
            &TfrmMain::SyncReconnectPanel);
    BuildWindow();
    FTray = new TTrayNotifier(*this, std::move(Deps.DesktopNotify));
    FScreenCapture = new TScreenCapture(
        TFallbackScreenGrabber::ForDesktop(), [this] { return FPaths.CutScreenPath(); }, this);
    // Quit from the tray sets FQuitting, so closeEvent goes straight to the exit question instead
    // of hiding to the tray. The window is restored first. The flag is cleared when close returns,
    // so after a declined quit, closing to the tray works again.
    FTray->SetOnQuit([this] {
        FQuitting = true;
        showNormal();
        close();
        FQuitting = false;
    });
    // A change of focus window or of page may bring a room to the front, so each change marks the
    // shown rooms read again.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfrmMain::MarkShownRoomsRead);
    connect(FPages, &QTabWidget::currentChanged, this, &TfrmMain::MarkShownRoomsRead);
    // The hourly timer is started only by ArmMembershipReminder.
    connect(&FTmrHour, &QTimer::timeout, this, &TfrmMain::OnMembershipTick);
    if (!FClock)
        FClock = [] { return QDateTime::currentDateTime(); };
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
    // Clearing the picture web root keeps later views from loading pictures from this login's
    // root; the session closes last, after everything that used the client.
    SetImageWebRoot(QString());
    FSession->Close();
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
    FContactView = new TContactTreeView(FSession->ContactModel(), Left);
    LeftLayout->addWidget(FContactView, 1);
    LeftLayout->addWidget(BuildNoticeArea(Left));
    auto* Right = new QWidget(Splitter);
    auto* RightLayout = new QVBoxLayout(Right);
    RightLayout->setContentsMargins(0, 0, 0, 0);
    RightLayout->setSpacing(0);
    FPages = new QTabWidget(Right);
    FPages->setObjectName(QStringLiteral("MainPageControl"));
    FPages->setAccessibleName(QStringLiteral("功能页面"));
    FPages->setTabPosition(QTabWidget::South);
    FPages->setTabsClosable(true);
    FSysNotice = new TCardView(Right);
    FSysNotice->setObjectName(QStringLiteral("WebSysNotice"));
    // The notice bar stays hidden until ApplyLoginInfo finds a web host.
    FSysNotice->setFixedHeight(26);
    FSysNotice->hide();
    RightLayout->addWidget(FPages, 1);
    RightLayout->addWidget(FSysNotice);
    Splitter->addWidget(Left);
    Splitter->addWidget(Right);
    Splitter->setStretchFactor(1, 1);
    // 230 pixels go to contacts and 900 to the pages; only the right side grows with the window.
    Splitter->setSizes({230, 900});
    setCentralWidget(Splitter);
    BuildStatusBar();
    BuildReconnectPanel();
    BuildContactMenu();
    WireMenus();
    resize(1200, 800);

    // Only the current tab shows its close button, and tab 0 never does; e.g. with three tabs and
    // tab 2 current, tabs 0 and 1 hide theirs.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int Current) {
        for (int I = 0; I < FPages->count(); ++I)
            if (QWidget* Close = FPages->tabBar()->tabButton(I, QTabBar::RightSide))
                Close->setVisible(I == Current && I != 0);
    });
    connect(FPages, &QTabWidget::tabCloseRequested, this, [this](int Index) {
        // Tab 0 can never be closed; a closed page is deleted later, once the signal has returned,
        // and the view goes back to tab 0.
        if (Index <= 0)
            return;
        QWidget* Page = FPages->widget(Index);
        FPages->removeTab(Index);
        Page->deleteLater();
        FPages->setCurrentIndex(0);
    });
    connect(FContactView, &TContactTreeView::ContactActivated, this,
            [this] { SendImMessageToSelected(); });
    // A search hit opens the talk window without bringing it forward, as an incoming message does.
    connect(FContactView, &TContactTreeView::SearchResultActivated, this,
            [this](const QString& UserID) { ShowTalkForm(UserID, false); });
    connect(FContactView, &TContactTreeView::ContextMenuRequested, this,
            [this](const QPoint& Pos) { FMenuImUser->popup(Pos); });
}

QWidget* TfrmMain::BuildNoticeArea(QWidget* Parent)
{
    auto* Area = new QGroupBox(QStringLiteral("通知区"), Parent);
    Area->setObjectName(QStringLiteral("NoticeArea"));
    // A group bar with one group: a tool box always keeps one page open, so the department
    // notices can be neither folded away nor closed.
    auto* Groups = new QToolBox(Area);
    Groups->setObjectName(QStringLiteral("NoticeGroups"));
    FDeptNotice = new RichHtmlView(Groups);
    FDeptNotice->setObjectName(QStringLiteral("WebDeptNotice"));
    FDeptNotice->setAccessibleName(QStringLiteral("重要公告"));
    FDeptNotice->setMinimumHeight(120);
    Groups->addItem(FDeptNotice, QStringLiteral("重要公告"));
    // The tool box scrolls each group in a frame of its own; a screen reader names it too.
    for (QScrollArea* Frame : Groups->findChildren<QScrollArea*>())
        Frame->setAccessibleName(QStringLiteral("重要公告"));
    auto* Layout = new QVBoxLayout(Area);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->addWidget(Groups);
    Area->setMaximumHeight(200);
    return Area;
}

void TfrmMain::BuildStatusBar()
{
    // Six panels: 0 connection state, 1 account, 2 nickname, 3 user type, 4 level, 5 membership
    // end; only the 300-pixel one stretches.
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
    // value returns null for an index outside 0 to 5 instead of failing.
    return FStatusPanels.value(Index);
}

void TfrmMain::BuildReconnectPanel()
{
    FPlTryConnectWait = new QFrame(this);
    FPlTryConnectWait->setObjectName(QStringLiteral("PlTryConnectWait"));
    FPlTryConnectWait->setFrameShape(QFrame::Box);
    FPlTryConnectWait->setAutoFillBackground(true);
    // The panel is a child of the window but outside its layout, so it floats over the pages and
    // is placed by hand.
    FLbTryConnectHint = new QLabel(TReconnectSupervisor::InitialHint, FPlTryConnectWait);
    FLbTryConnectHint->setStyleSheet(QStringLiteral("color:red;font-size:14px"));
    FBtnConnect = new QPushButton(QStringLiteral("重新连接"), FPlTryConnectWait);
    FBtnConnect->hide();
    auto* Layout = new QVBoxLayout(FPlTryConnectWait);
    Layout->addWidget(FLbTryConnectHint);
    Layout->addWidget(FBtnConnect, 0, Qt::AlignCenter);
    FPlTryConnectWait->resize(420, 90);
    FPlTryConnectWait->hide();
    connect(FBtnConnect, &QPushButton::clicked, &FSession->Supervisor(),
            &TReconnectSupervisor::ManualReconnect);
}

void TfrmMain::CentreReconnectPanel()
{
    // Centres the panel; e.g. a 1200 by 800 window and the 420 by 90 panel put its top-left corner
    // at 390, 355.
    FPlTryConnectWait->move((width() - FPlTryConnectWait->width()) / 2,
                            (height() - FPlTryConnectWait->height()) / 2);
}

void TfrmMain::SyncReconnectPanel()
{
    StatusPanel(0)->setText(FSession->Supervisor().StatusText());
    FLbTryConnectHint->setText(FSession->Supervisor().HintText());
    FBtnConnect->setVisible(FSession->Supervisor().ButtonVisible());
    FPlTryConnectWait->setVisible(FSession->Supervisor().PanelVisible());
    // Raised so it stays above the central widget and any child shown after it.
    if (FSession->Supervisor().PanelVisible()) {
        CentreReconnectPanel();
        FPlTryConnectWait->raise();
    }
}

void TfrmMain::resizeEvent(QResizeEvent* Event)
{
    // The panel is kept centred on every resize, even while hidden.
    QMainWindow::resizeEvent(Event);
    CentreReconnectPanel();
}

TfrmSendWeibo* TfrmMain::OpenSendWeibo()
{
    auto* Dialog = new TfrmSendWeibo(*FSession->Weibo(), Client().MeInfo(),
                                     FSession->Service().PublicWebAddress, this);
    // The dialog deletes itself on close; it blocks the other windows while open, yet show returns
    // at once.
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->show();
    return Dialog;
}

bool TfrmMain::OptionChecked(TMenuCommand Switch) const
{
    return FMenus->Checked(Switch);
}

bool TfrmMain::LoginFormOpen() const
{
    return !FLoginForm.isNull();
}

QWidget* TfrmMain::ShowNotice(const QString& Title, const QString& Html, int CloseAfterMs)
{
    // A hook may replace the notice pop-up; the widget it returns is what ForcedOffline waits on.
    if (FShowHintNotice)
        return FShowHintNotice(Title, Html, CloseAfterMs);
    return TfrmHintNotice::ShowHintNotice(Title, Html, CloseAfterMs, this);
}

void TfrmMain::WireMenus()
{
    using C = TMenuCommand;
    const auto On = [this](TMenuCommand Command, const std::function<void()>& Handler) {
        // Menu commands pass a checked flag; this wrapper drops it for commands that don't use it.
        FMenus->On(Command, [Handler](bool) { Handler(); });
    };
    // Read on each call, so a back-office window opened after a re-login sees the current account.
    const auto Staff = [this]() -> TBackOfficeViewer {
        return {FSession->Login().LoginUserID, FSession->Login().LoginUserType,
                FSession->Login().LoginDeptID};
    };
    On(C::Relogin, [this] { FSession->Supervisor().ManualReconnect(); });
    On(C::LoginPageSettings, [this] { OpenLoginPageSettings(); });
    On(C::Quit, [this] { close(); });
    On(C::RoomHall, [this] { OpenRoomHall(); });
    On(C::BarRoomHall, [this] { OpenRoomHall(); });
    On(C::Update,
       [this] { StartExternalProgram(FSession->Service().UpdaterCommand, {}, FBoxes, this); });
    On(C::Calculator, [this] { StartCalculator(FSession->Service().Calculators, FBoxes, this); });
    // NoDisturb is checkable and passes its state straight to the client.
    FMenus->On(C::NoDisturb, [this](bool Checked) { Client().SetNoDisturb(Checked); });
    On(C::MySharedFiles, [this] { ShowFileShareForm(FSession->Login().LoginUserID); });
    On(C::SendWeibo, [this] { OpenSendWeibo(); });
    On(C::AuthoriseWeibo, [this] {
        FSession->Weibo()->Authorization([this](bool Ok) {
            if (Ok)
                FBoxes.Information(QStringLiteral("恭喜你，授权成功！"), this);
        });
    });
    // Bulletins go out as type 3 and system notices as type 99; each dialog runs modally and sends
    // through the client.
    for (auto [Command, Type] : {std::pair{C::SendSystemBulletin, 3}, {C::SendSystemNotice, 99}})
        On(Command, [this, Type] {
            TfrmInputNotice Dialog(
                Type,
                [this](int Room, int Kind, const QString& Html) {
                    Client().SendNotice(Room, Kind, Html);
                },
                FBoxes, this);
            Dialog.exec();
        });
    On(C::Share, [this] { OpenShare(); });
    On(C::HeadsetTest, [this] { OpenHeadsetTest(); });
    On(C::About, [this] { TfrmAbout(FSession->Login().TitlePrefix, this).exec(); });
    On(C::OpenLogFolder, [this] { OpenLogFolder(); });
    On(C::TradeModel, [this] { OpenTradeModel(TfrmTrade::OpenFromMenu(TradeModelDeps())); });
    On(C::CourseSchedule, [this, Staff] { FBackOffice->OpenRoomSchedule(Staff(), this); });
    On(C::Customers,
       [this, Staff] { FBackOffice->OpenCustomers(Staff(), FSession->Login().TitlePrefix, this); });
    On(C::Departments,
       [this, Staff] { FBackOffice->OpenDepartments(Staff(), FMenus->ModuleItems(), this); });
    On(C::Accounts,
       [this, Staff] { FBackOffice->OpenAccounts(Staff(), FMenus->ModuleItems(), this); });
    On(C::ChangePassword, [this, Staff] {
        FBackOffice->ChangePassword(Staff(), FSession->Login().TitlePrefix, this);
    });
    On(C::Experts, [this, Staff] {
        // The experts window needs the FTP password first; it opens only inside the callback, if
        // the callback is called.
        BackOfficeFtpPassword(FSession->Service(), FPaths.ConfigFile(), FSecrets, this,
                              [this, Staff](const QString& FtpPassword) {
                                  FBackOffice->OpenExperts(Staff(), FSession->Login().TitlePrefix,
                                                           {FSession->Service().ServerHost,
                                                            FSession->Service().BackOfficeFtpPort,
                                                            FSession->Service().BackOfficeFtpUser,
                                                            FtpPassword, QString()},
                                                           this);
                              });
    });
    On(C::MySubscribers, [this, Staff] { FBackOffice->OpenSubscribers(Staff(), this); });
    using P = TInfoPage;
    // Menu and toolbar commands that open the same page share one page kind; e.g. ExpertGallery
    // and BarExpertGallery both open the expert gallery tab.
    for (auto [Command, Page] : {std::pair{C::ChatLog, P::ChatLog},
                                 {C::ClassNotes, P::ClassNotes},
                                 {C::ExpertGallery, P::ExpertGallery},
                                 {C::ExpertColumn, P::ExpertColumn},
                                 {C::FuturesCalculator, P::Calculator},
                                 {C::CustomerDesk, P::CustomerDesk},
                                 {C::ServiceAdmin, P::ServiceAdmin},
                                 {C::Navigation, P::Navigation},
                                 {C::BarExpertGallery, P::ExpertGallery},
                                 {C::BarExpertColumn, P::ExpertColumn},
                                 {C::BarClassNotes, P::ClassNotes},
                                 {C::BarShop, P::Shop},
                                 {C::BarGuide, P::Guide},
                                 {C::BarStockWorld, P::StockWorld},
                                 {C::BarFuturesWorld, P::FuturesWorld}})
        On(Command, [this, Page] { OpenInfoPage(Page); });
}

void TfrmMain::OpenInfoPage(TInfoPage Page)
{
    // The kind is held by pointer for the creator, which runs only if no tab has the same caption
    // yet.
    const TInfoPageKind* Kind = &InfoPages::Kind(Page);
    ShowChildForm(Kind->TabCaption, [this, Kind] {
        // The viewer is read when the page is created, so its address reflects the login at that
        // moment.
        const TInfoViewer Viewer = InfoViewer();
        return new TfrmInfoPage(*Kind, InfoPages::Address(Kind->Page, FInfoHosts, Viewer), Viewer);
    });
}

TInfoViewer TfrmMain::InfoViewer() const
{
    return {FSession->Login().LoginDeptID, FSession->Login().LoginUserType,
            Client().MeInfo().IBTeach};
}

void TfrmMain::BuildContactMenu()
{
    FMenuImUser = new QMenu(this);
    FMenuImUser->setObjectName(QStringLiteral("menuImUser"));
    const auto Add = [this](const QString& Caption, auto Slot) {
        QAction* Item = FMenuImUser->addAction(Caption);
        connect(Item, &QAction::triggered, this, Slot);
        return Item;
    };
    FContactItems.SendMessage =
        Add(QStringLiteral("发送即时消息"), [this] { SendImMessageToSelected(); });
    FContactItems.SendSms = Add(QStringLiteral("发送手机短信"), [this] { SendSmsToSelected(); });
    FContactItems.ViewShared = Add(QStringLiteral("查看共享文件"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            ShowFileShareForm(Contact->UserId);
    });
    FContactItems.ViewHistory = Add(QStringLiteral("查看聊天记录"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            TfrmViewHistory::ShowTalkHistory(FSession->Login().LoginUserID, Contact->UserId,
                                             HT_ImMes, this, ReceivedPolicy());
    });
    FContactItems.ForceOffline = Add(QStringLiteral("强制对方下线"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            ForceUserOffline(Contact->UserId, FContactView->SelectedCaption());
    });
    FContactItems.LoginLog = Add(QStringLiteral("查看上线记录"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            FBackOffice->OpenLoginLog({FSession->Login().LoginUserID,
                                       FSession->Login().LoginUserType,
                                       FSession->Login().LoginDeptID},
                                      Contact->UserId, this);
    });
    FContactItems.Advisor = Add(QStringLiteral("所属财富顾问"), [this] {
        if (const auto Contact = FContactView->SelectedContact())
            FBackOffice->ShowCustomerAdvisor({FSession->Login().LoginUserID,
                                              FSession->Login().LoginUserType,
                                              FSession->Login().LoginDeptID},
                                             Contact->UserId, this);
    });
    // Items are shown or hidden just before the menu opens, from the current selection.
    connect(FMenuImUser, &QMenu::aboutToShow, this, &TfrmMain::UpdateContactMenu);
}

void TfrmMain::UpdateContactMenu()
{
    const auto Contact = FContactView->SelectedContact();
    // With a group or nothing selected, the contact type passed is 0.
    const TContactMenuState S =
        ContactMenuState(FSession->Login().LoginUserType, FContactView->SelectedKind(),
                         Contact ? Contact->UserType : 0);
    FContactItems.SendMessage->setVisible(S.SendMessage);
    FContactItems.SendSms->setVisible(S.SendSms);
    FContactItems.ViewShared->setVisible(S.ViewShared);
    FContactItems.ForceOffline->setVisible(S.ForceOffline);
    FContactItems.ViewHistory->setVisible(S.ViewHistory);
    FContactItems.LoginLog->setVisible(S.LoginLog);
    FContactItems.Advisor->setVisible(S.Advisor);
}

void TfrmMain::SendImMessageToSelected()
{
    const auto Contact = FContactView->SelectedContact();
    if (!Contact)
        return;
    // An expert may not message a customer directly; the hint points to the room instead.
    if (Contact->UserType == UT_Customer && FSession->Login().LoginUserType == UT_Expert) {
        FBoxes.Error(QStringLiteral("请进入专家课堂与客户直接交流！"), this, MsgCaption::Hint);
        return;
    }
    ShowTalkForm(Contact->UserId, true);
}

void TfrmMain::SendSmsToSelected()
{
    // With nothing selected nothing happens, not even a message.
    if (FContactView->SelectedKind() == TContactNodeKind::None)
        return;
    // Text messages need module 88 in the login's module list.
    if (!ModuleListContains(FSession->Login().ModuleList, 88)) {
        FBoxes.Error(QStringLiteral("您没有权限使用短信功能！"), this, MsgCaption::Hint);
        return;
    }
    // A single contact opens for that contact; otherwise the selection is a group, and each of its
    // ids found in the model is added, unknown ids being skipped.
    if (const auto Contact = FContactView->SelectedContact()) {
        FPhoneMes->OpenForContact(Contact->NickName, Contact->PhoneNum);
        return;
    }
    QList<TMeInfo> Group;
    if (const TContactGroup* Node =
            FSession->ContactModel().FindGroup(FContactView->SelectedGroup()))
        for (const QString& UserID : Node->Contacts)
            if (const TMeInfo* Contact = FSession->ContactModel().Find(UserID))
                Group << *Contact;
    FPhoneMes->OpenForGroup(Group);
}

TfrmLoginPage* TfrmMain::OpenLoginPageSettings()
{
    auto* Dialog = new TfrmLoginPage(
        FStartTab,
        [this](int StartTab, QString* Error) {
            return SaveStartTab(FSession->Local(), StartTab, Error);
        },
        FBoxes, this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The new start tab is taken only when the dialog is accepted, which happens only after a
    // successful save.
    connect(Dialog, &QDialog::accepted, this, [this, Dialog] { FStartTab = Dialog->StartTab(); });
    Dialog->open();
    return Dialog;
}

TfrmAdv* TfrmMain::OpenShare()
{
    const TMeInfo& Me = Client().MeInfo();
    auto* Dialog = new TfrmAdv(
        ShareTextLines(Me.UserType, Me.UserId, Me.IBOperID, FSession->Service().DownloadAddress),
        FBoxes, this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->show();
    return Dialog;
}

void TfrmMain::OpenLogFolder()
{
    QString Folder;
    // LogPath may throw; the log folder under the data root is used instead.
    try {
        Folder = FPaths.LogPath();
    } catch (const std::exception&) {
        Folder = FPaths.DataRoot() + QStringLiteral("log/");
    }
    // When the desktop can't open the folder, its path is shown so the user can find it.
    if (!FOpenUrl(QUrl::fromLocalFile(Folder)))
        FBoxes.Information(
            QStringLiteral("日志在文件夹 %1 中。").arg(QDir::toNativeSeparators(Folder)), this);
}

QWidget* TfrmMain::OpenHeadsetTest()
{
    // One headset test window, created on first use without a parent and deleted with this window.
    if (!FHeadsetTest)
        FHeadsetTest = new TfrmHeadsetTest;
    FHeadsetTest->show();
    FHeadsetTest->raise();
    FHeadsetTest->activateWindow();
    return FHeadsetTest;
}

void TfrmMain::ForceUserOffline(const QString& UserID, const QString& ShowName)
{
    // The dialog sends the force-offline request through the client with the reason the user
    // typed.
    auto* Dialog = new TfrmDisConnectUser(
        [this](const QString& Id, const QString& Reason) { Client().DisConnectUser(Id, Reason); },
        FBoxes, this);
    Dialog->SetUserID(UserID);
    Dialog->SetShowName(ShowName);
    Dialog->open();
}

TfrmLogin* TfrmMain::OpenLoginForm()
{
    // Without a parent the form is a window of its own and deletes itself on close; rejecting it
    // calls LoginAbandoned.
    FLoginForm = new TfrmLogin(Client(), FSession->Service(), FSession->Local(), FSecrets, FBoxes);
    FLoginForm->setAttribute(Qt::WA_DeleteOnClose);
    // Partner name and start tab are copied while the form exists, since it deletes itself on
    // close.
    FPartnerName = FLoginForm->Settings().PartnerName;
    FStartTab = FLoginForm->Settings().StartTab;
    FSession->SetService(FLoginForm->ServiceSettings());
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
    // Delete-on-close is turned off so the form outlives exec and is deleted here; success needs
    // both an accepted form and a contact list that has arrived.
    Form->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool Accepted = Form->exec() == QDialog::Accepted;
    delete Form;
    return Accepted && FLoggedIn;
}

void TfrmMain::LoginReplied(int ErrorId)
{
    // Replies that come while no login form is open are dropped.
    if (FLoginForm)
        FLoginForm->HandleLogin(ErrorId);
}

void TfrmMain::ContactListArrived(const QString& FriendList)
{
    if (FLoginForm)
        FLoginForm->HandleContactList();
    // AfterLogin runs on every contact list, also after a reconnect; the steps below the FLoggedIn
    // check run once per process.
    AfterLogin();
    FSession->ContactModel().Build(Client().MeInfo().UserType, Client().MeInfo().UserId, FriendList,
                                   FSession->Service().MaxListEntries);
    FContactView->Render();
    if (FLoggedIn)
        return;
    // Set before LoadUserSettings, so ExecLogin and OnShowTime treat the login as done from here
    // on.
    FLoggedIn = true;
    LoadUserSettings();
    // Module rights are applied to the menus for every user type except super administrators.
    if (FSession->Login().LoginUserType != UT_SuperAdmin)
        FMenus->ApplyModuleRights(FSession->Login().ModuleList);
    setWindowTitle(MainWindowCaption(FSession->Login().TitlePrefix));
}

void TfrmMain::AfterLogin()
{
    // FinishLogin accepts the login form, which ends ExecLogin's exec when that is the way it was
    // opened.
    if (FLoginForm)
        FLoginForm->FinishLogin();
    FSession->Supervisor().LoginCompleted();
    ApplyLoginInfo();
    FSession->SetupWeiboAccounts();
    ApplyUserTypeMenus(Client().MeInfo().UserType);
    FSession->PrepareUserHistory();
    // Pictures may come from the image web root of this login from now on.
    SetImageWebRoot(Client().ImageWebRoot());
    // The department notice is cleaned against this login's picture root, set just above.
    ShowDeptNotice(CleanReceived(Client().deptnotice()));
    ShowTip(QStringLiteral("温馨问候"), 0);
    ArmMembershipReminder();
    // With the hall already open, as after a reconnect, the client connects again; on the first
    // login the hall opens later and announces the user itself.
    if (FRoomHall)
        Client().Connect();
}

void TfrmMain::ArmMembershipReminder()
{
    // An active timer, or a membership that needs no reminder, leaves things as they are, so
    // logins after a reconnect don't restart the timer.
    if (FTmrHour.isActive() || !NeedsMembershipReminder(Client().MeInfo(), QDate::currentDate()))
        return;
    FTmrHour.start(TimerIntervals().MembershipReminder);
}

void TfrmMain::ShowTip(const QString& Title, int Kind)
{
    // The tips store is read from the dictionary data file each time; Kind picks the tip set, 0
    // for the greeting.
    const QString Tip = TTipsStore(FPaths.DictDataFile()).RandomTip(Kind);
    ShowNotice(Title, RedNoticeBlock(Tip), TimerIntervals().NoticeClose);
}

void TfrmMain::OnShowTime()
{
    // No tips before login or for experts; Tick returns a tip only when the date and time call for
    // one.
    if (!FLoggedIn || Client().MeInfo().UserType == UT_Expert)
        return;
    const QDateTime Now = FClock();
    if (const auto Tip = FTips.Tick(Now.date(), Now.time()))
        ShowTip(Tip->Title, Tip->Kind);
}

void TfrmMain::OnMembershipTick()
{
    const auto Days = MembershipDaysLeft(Client().MeInfo().Vipedate, QDate::currentDate());
    // A missing day count is shown as 0.
    ShowNotice(QStringLiteral("温馨提醒"), MembershipReminderHtml(Days.value_or(0)),
               TimerIntervals().NoticeClose);
}

void TfrmMain::ApplyLoginInfo()
{
    const TMeInfo& Me = Client().MeInfo();
    FSession->SetLogin(TLoginContext::From(Me, FPartnerName));
    // The service's one-line notice page; without a web host there is no bar.
    FSysNotice->setVisible(!FSession->Service().WebHost.isEmpty());
    if (!FSession->Service().WebHost.isEmpty())
        FSysNotice->Navigate(QStringLiteral("http://") + FSession->Service().WebHost +
                             QStringLiteral("/talvero/notice.htm"));
    ShowStatusPanels();
}

void TfrmMain::ShowStatusPanels()
{
    const TMeInfo& Me = Client().MeInfo();
    StatusPanel(0)->setText(FSession->Supervisor().StatusText());
    StatusPanel(1)->setText(AccountPanelText(Me));
    StatusPanel(2)->setText(NickNamePanelText(Me));
    StatusPanel(3)->setText(UserTypePanelText(Me));
    StatusPanel(4)->setText(LevelPanelText(Me.OnlineTime));
    // Only the first ten characters are parsed, as yyyy-MM-dd; the end date is shown only when
    // IBTeach is set and the date is valid, otherwise panel 5 keeps its text.
    const QDate EndDate = QDate::fromString(Me.Vipedate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (Me.IBTeach && EndDate.isValid())
        StatusPanel(5)->setText(QStringLiteral("VIP截止日期： ") +
                                QLocale(QLocale::Chinese).toString(EndDate, QLocale::LongFormat));
    // Customers never see the Weibo menu.
    if (Me.UserType == UT_Customer)
        if (QMenu* Weibo = FMenus->TopMenu(TTopMenu::Weibo))
            Weibo->menuAction()->setVisible(false);
}

void TfrmMain::ApplyUserTypeMenus(int UserType)
{
    FMenus->ApplyUserTypeMenus(UserType);
}

void TfrmMain::LoadUserSettings()
{
    // Settings are read per user from that user's config file; the menu checks mirror them, and
    // SaveUserSettings reads them back.
    FSession->UserSettings() =
        TUserSettings::Load(FPaths.GetUserConfigFile(FSession->Login().LoginUserID));
    FMenus->Item(TMenuCommand::PresenceReminders)
        ->setChecked(FSession->UserSettings().IsOpenMessage);
    FMenus->Item(TMenuCommand::RoomSound)->setChecked(FSession->UserSettings().IsOpenRoomSound);
    FMenus->Item(TMenuCommand::ImSound)->setChecked(FSession->UserSettings().IsOpenImSound);
    FMenus->Item(TMenuCommand::CloseToTray)->setChecked(FSession->UserSettings().CloseToTray);
    // The hall opens before the start page, so on a first login it normally takes tab 0, which
    // can't be closed.
    OpenRoomHall();
    if (const auto Page = StartPage(FStartTab))
        OpenInfoPage(*Page);
}

void TfrmMain::SaveUserSettings()
{
    // With no user logged in there is no user file to write.
    if (FSession->Login().LoginUserID.isEmpty())
        return;
    FSession->UserSettings().IsOpenMessage = FMenus->Checked(TMenuCommand::PresenceReminders);
    FSession->UserSettings().IsOpenRoomSound = FMenus->Checked(TMenuCommand::RoomSound);
    FSession->UserSettings().IsOpenImSound = FMenus->Checked(TMenuCommand::ImSound);
    FSession->UserSettings().CloseToTray = FMenus->Checked(TMenuCommand::CloseToTray);
    QString Error;
    if (!FSession->UserSettings().Save(FPaths.GetUserConfigFile(FSession->Login().LoginUserID),
                                       &Error))
        FBoxes.Warning(QStringLiteral("设置保存失败！") + Error, this);
}

void TfrmMain::ContactMoved(const QString& UserID, const TContactMove& Move)
{
    FContactView->ApplyMove(UserID, Move);
}

void TfrmMain::PresenceChanged(const QString& UserID)
{
    FContactView->RefreshCaptions();
    // Only an open talk window's head is refreshed; no window is created.
    if (auto* Talk = qobject_cast<TfrmTalk*>(FindTalkForm(UserID)))
        Talk->UpdateUserHead();
}

void TfrmMain::ShowPresenceNotice(const QString& Title, const QString& Html)
{
    ShowNotice(Title, Html, TimerIntervals().HintNoticeClose);
}

void TfrmMain::LinkLost()
{
    // The hall is told of the lost link; without a hall nothing happens here.
    if (FRoomHall)
        FRoomHall->DoEventOnDisConnect();
}

void TfrmMain::ForcedOffline(const QString& Reason)
{
    // The window hides at once; the process ends when the notice is destroyed, or at once if no
    // notice widget came back.
    hide();
    QWidget* Notice =
        ShowNotice(QStringLiteral("您被强制下线了"),
                   FormatAlertLine(QStringLiteral("原因是：") + Reason.toHtmlEscaped()),
                   TimerIntervals().NoticeClose);
    // The process ends once the reminder has had its time on screen.
    if (Notice)
        connect(Notice, &QObject::destroyed, this, [this] { FExitProcess(); });
    else
        FExitProcess();
}

TReceivedHtmlPolicy TfrmMain::ReceivedPolicy() const
{
    return MakeReceivedHtmlPolicy(Client().ImageWebRoot(), FSession->Service().Limits);
}

QString TfrmMain::CleanReceived(const QString& Html) const
{
    return CleanReceivedHtml(Html, ReceivedPolicy());
}

void TfrmMain::ShowDeptNotice(const QString& Html)
{
    if (ShowHtmlFile(*FDeptNotice, NK_Dept, Html, FSession->Login().LoginUserID))
        return;
    FDeptNotice->Clear();
    WriteHtmlToWeb(*FDeptNotice, Html, false, true);
}

void TfrmMain::NoticeReceived(int RoomID, int NoticeType, const QString& Received)
{
    // Cleaned once for every type except 5, which needs the raw text.
    const QString Content = CleanReceived(Received);
    switch (NoticeType) {
    // Room notices, types 2 and 4, count only with the hall open: they go into the room and pop up
    // with the room's name.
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
    // Other types are ignored.
    default:
        break;
    }
}

void TfrmMain::OnBoxMessage(int RoomID, const QString& Received)
{
    // The sound plays even when no pop-up follows.
    if (FSession->RoomSoundEnabled())
        FSession->PlaySound(FPaths.CmdSoundFile());
    const TfrmChat* Room = FRoomHall->FindRoomForm(RoomID);
    // Whether to pop up and whether to mask depend on the user type, whether the room's window
    // exists and whether it is in the box.
    const TBoxMessagePlan Plan =
        PlanBoxMessage(FSession->Login().LoginUserType, Room != nullptr, Room && Room->InBox());
    if (Plan.Popup)
        ShowNotice(QStringLiteral("Talvero专家百宝箱"),
                   CleanReceived(Plan.Mask ? MaskBoxMessage(Received) : Received),
                   TimerIntervals().NoticeClose);
}

void TfrmMain::AccountChanged()
{
    // A balance change must not reload the notice page each time a message is charged.
    ShowStatusPanels();
    FPhoneMes->BalanceChanged();
}

void TfrmMain::TalkMessageArrived(const TMessageItem& Item, bool FromMe)
{
    // Messages from others go to the tray, along with whether any window of the application is
    // active.
    if (!FromMe)
        FTray->TalkMessage(Item.FromNickName.isEmpty() ? Item.FromUser : Item.FromNickName,
                           Item.Content, Item.IsHistory, QApplication::activeWindow() != nullptr);
    // The talk window is the other party's: the recipient for own messages, the sender otherwise;
    // a new one opens minimized.
    if (auto* Talk =
            qobject_cast<TfrmTalk*>(ShowTalkForm(FromMe ? Item.ToUser : Item.FromUser, false)))
        Talk->AddMessage(Item);
}

void TfrmMain::TalkPictureStored(const QString& UserID, const QString& MD5FileName)
{
    if (auto* Talk = qobject_cast<TfrmTalk*>(FindTalkForm(UserID)))
        Talk->LoadCustomImage(MD5FileName);
}

void TfrmMain::PhoneMessageResult(const TPhoneMesItem& Item)
{
    FPhoneMes->BalanceChanged();
    if (Item.IsSendOk) {
        ShowStatusPanels();
        ShowNotice(QStringLiteral("系统提示"), FormatAlertLine(QStringLiteral("短信发送成功！")),
                   TimerIntervals().NoticeClose);
    } else {
        ShowNotice(QStringLiteral("系统提示"),
                   FormatAlertLine(QStringLiteral("短信发送失败，请联系管理员！")),
                   TimerIntervals().NoticeClose);
    }
}

void TfrmMain::PhoneReplyArrived(const TPhoneMesItem& Item)
{
    FPhoneMes->ShowReply(Item, QDateTime::currentDateTime());
}

void TfrmMain::RoomCreated(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo)
{
    // With the hall open, the hall handles the result, whether success or error.
    if (FRoomHall) {
        FRoomHall->CreateRoomResult(std::move(RoomItem), ErrorInfo);
        return;
    }
    // Without a hall, a null room means failure, with ErrorInfo as the message.
    if (!RoomItem) {
        FBoxes.Error(ErrorInfo, this, MsgCaption::Error);
        return;
    }
    // The creator is compared with the login ignoring case; only the creator is told of success.
    const bool Mine =
        RoomItem->WorkUser.compare(FSession->Login().LoginUserID, Qt::CaseInsensitive) == 0;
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
    // A new window is shown normally when the user asked for it and minimized otherwise; an
    // existing one is raised for the user or only flashes in the taskbar.
    QWidget* Talk = FindTalkForm(UserID);
    if (!Talk) {
        auto* Form = new TfrmTalk(Client(), *FSession);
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

void TfrmMain::ShowTalkHistory(const QString& UserID)
{
    TfrmViewHistory::ShowTalkHistory(FSession->Login().LoginUserID, UserID, HT_ImMes, this,
                                     ReceivedPolicy());
}

QWidget* TfrmMain::FindFileShareForm(const QString& UserID) const
{
    return FFileShareFormList.Find(UserID);
}

QWidget* TfrmMain::ShowFileShareForm(const QString& UserID)
{
    QWidget* Share = FindFileShareForm(UserID);
    if (!Share) {
        // One share window per user id, each capped to the service's download limit.
        auto* Form = new TfrmFileShare(Client());
        Form->Session().SetDownloadCap(FSession->Service().Limits.MaxDownloadBytes);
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
    // Searches from the last tab backwards; the first matching caption found becomes current.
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
    // A creator that returns null gets an error box and no tab.
    if (!Child) {
        FBoxes.Error(QStringLiteral("operchildform"), this);
        return;
    }
    // Resetting the window flags makes a form built as a window sit inside the tab.
    Child->setWindowFlags(Qt::Widget);
    FPages->setCurrentIndex(FPages->addTab(Child, Caption));
}

void TfrmMain::OpenRoomHall()
{
    if (FindPage(RoomHallCaption))
        return;
    // The hall announces the user to the room service itself.
    ShowChildForm(RoomHallCaption, [this] {
        // The creator keeps the hall and connects its room tabs to the read marking, so switching
        // rooms marks them read.
        FRoomHall = new TfrmChatMain(Client(), *FSession);
        FRoomHall->SetMaxMembers(FSession->Service().MaxListEntries);
        connect(FRoomHall->PageControlChat(), &QTabWidget::currentChanged, this,
                &TfrmMain::MarkShownRoomsRead);
        return FRoomHall.data();
    });
}

TfrmChatMain* TfrmMain::RoomHall() const
{
    return FRoomHall;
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
    // Each room shown in the active window is reported read to the tray.
    for (TfrmChat* Room : FRoomHall->RoomForms())
        if (RoomInFront(*Room))
            FTray->RoomRead(Room->RoomID());
}

void TfrmMain::RoomMessageUnread(int RoomID, bool IsHistory, bool RoomActive)
{
    FTray->RoomMessage(RoomID, IsHistory, RoomActive);
}

void TfrmMain::ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption)
{
    const TInfoViewer Viewer = InfoViewer();
    // The room id goes into the page address; the page runs modally.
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
    return {FPaths.DictDataFile(),
            &FSession->Local(),
            FSession->Login().ModuleList,
            &FBoxes,
            nullptr,
            FClock};
}

void TfrmMain::OpenTradeModel(TfrmTrade* Window)
{
    // A model window has its own taskbar button, so it has no parent; it goes with us.
    connect(this, &QObject::destroyed, Window, &QObject::deleteLater);
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    // The second pass, from the flush callback, closes without asking.
    if (FClosing) {
        Event->accept();
        return;
    }
    // Closing to the tray happens only when not quitting from the tray and when the tray agrees,
    // given the menu's check.
    if (!FQuitting && FTray->HidesOnClose(FMenus->Checked(TMenuCommand::CloseToTray))) {
        // Hidden in the tray, the program must outlive the room and talk windows it still has.
        QApplication::setQuitOnLastWindowClosed(false);
        hide();
        Event->ignore();
        return;
    }
    // A declined question keeps the window open.
    if (!FBoxes.Ask(MsgCaption::Question, QStringLiteral("您确定要退出系统吗？"), this)) {
        Event->ignore();
        return;
    }
    FClosing = true;
    // The setting made when hiding to the tray is undone before shutdown.
    QApplication::setQuitOnLastWindowClosed(true);
    // Uploads are stopped and the rooms are told before the window hides.
    FSession->PictureUploads().InterruptAll();
    if (FRoomHall)
        FRoomHall->DoEventOnFree();
    hide();
    // A helper process is ended by its name.
    KillProcessByName(QStringLiteral("RIDederoVid.exe"));
    // User settings are saved and the screenshot folder removed before the link closes.
    SaveUserSettings();
    DeleteDirectoryTree(FPaths.CutScreenPath());
    // The close waits for the send queue; the callback closes again, now with FClosing set, and
    // then ends the process whether or not the flush completed.
    Event->ignore();
    // One leave request per room waits in the paced queue; the link closes when the window
    // goes, so let them all reach the server first (bounded, so a dead link cannot hold us).
    Client().FlushSendQueue(TVekAppClient::DefaultFlushTimeoutMs, [this](bool) {
        close();
        FExitProcess();
    });
}
