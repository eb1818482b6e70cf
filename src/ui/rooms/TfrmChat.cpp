/*
 * Builds and runs one room's chat window: public and private message views, the expert box pane
 * with its instruction editor, the member pane, the notice editor and view, and a bottom bar.
 * Construction lays out the widgets, applies rules that depend only on the logged-in user, and
 * applies the default fonts. SetRoomID later loads that room's saved settings, and UpdateControl,
 * SetBox and SetRoomItem adjust the layout, box rights and course plug-in once room data arrives.
 * Each send builds its message, order or notice through rule functions before handing it to the
 * client. Host services supply the music player, uploads, microblog and pages.
 */
#include "TfrmChat.h"

#include "core/DebugOutput.h"
#include "core/FileFunctions.h"
#include "core/ProcessFunctions.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "format/ChatHtml.h"
#include "format/FontDescriptor.h"
#include "format/InlineTokens.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"
#include "transfer/TUploadType.h"
#include "ui/common/ChatMemo.h"
#include "ui/common/TCaptureControls.h"
#include "ui/common/TCardView.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/common/TSendKeys.h"
#include "ui/common/TfrmFace.h"
#include "ui/rooms/TRoomBoxPane.h"
#include "ui/rooms/TRoomMusic.h"
#include "ui/rooms/TfrmCreateZhiLin.h"
#include "ui/rooms/TfrmUserList.h"
#include "ui/rooms/logic/CoursePluginRules.h"
#include "ui/rooms/logic/IRoomHost.h"
#include "ui/rooms/logic/RoomModeration.h"
#include "ui/rooms/logic/RoomRoles.h"
#include "ui/rooms/logic/RoomSendRules.h"
#include "ui/rooms/logic/TCoursePluginLink.h"
#include "ui/rooms/logic/TradeInstruction.h"
#include "weibo/TWeibo.h"
#include "weibo/WeiboTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The guide is written into the public view each time IntWeb resets it, so it becomes the first
// entry whenever the controls are re-enabled.
const QString GuideText = QStringLiteral(
    "<div style=\"padding:10px;font-size:12px;color:#003399\"><span "
    "style=\"font-size:14px;color:#FF0000\">【专家课堂使用指南】</span><br/><br/>"
    "【公共学习区】专家提供教学培训服务，与投资者共同分享投资经验，探讨投资话题，提高投资水平。"
    "<br/><br/>【专家百宝箱】免责声明：专家百宝箱为专家个人交易备忘录，仅供学习参考，不构成投资建"
    "议。据此入市操作，风险自负。投资有风险，入市须谨慎。 <br/></div>");
// These character caps are enforced by LimitLength on the composer, the notice editor and the
// instruction memo.
constexpr int MesMaxLength = 500;
constexpr int NoticeMaxLength = 200;
constexpr int ZhiLinMaxLength = 200;
// This notice type goes out with each sent instruction; hand-written room notices use type 2
// instead.
constexpr int BoxNoticeType = 5;
// This is the delay between killing an old course plug-in and launching the new one.
constexpr int CoursePluginWaitMs = 100;

QGroupBox* Group(const QString& Caption, QWidget* Child)
{
    auto* box = new QGroupBox(Caption);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Child);
    return box;
}

// The limit is applied after the change, so pasting 600 characters into the composer leaves the
// first 500, with the cursor at the end. setPlainText fires textChanged again, but that second
// pass finds the text within the limit and returns.
void LimitLength(QPlainTextEdit* Memo, int MaxLength)
{
    QObject::connect(Memo, &QPlainTextEdit::textChanged, Memo, [Memo, MaxLength] {
        const QString text = Memo->toPlainText();
        if (text.size() <= MaxLength)
            return;
        QTextCursor cursor = Memo->textCursor();
        Memo->setPlainText(text.left(MaxLength));
        cursor.movePosition(QTextCursor::End);
        Memo->setTextCursor(cursor);
    });
}

} // namespace

TfrmChat::TfrmChat(TVekAppClient& Client, IRoomHost& Host, QWidget* Parent)
    : QWidget(Parent), FClient(Client), FHost(Host),
      FMusic(std::make_unique<TRoomMusic>(Client, Host.MusicPlay(), PathInfo().MusicPath()))
{
    setWindowTitle(QStringLiteral("交易互动平台"));
    // The order matters: ApplyCreationRules and ApplyConfigToMemos use widgets that only BuildUi
    // creates.
    BuildUi();
    ApplyCreationRules();
    ApplyConfigToMemos();
}

TfrmChat::~TfrmChat()
{
    // A window that never got a room ID has no section to save into.
    if (FRoomID != 0)
        SaveRoomConfig();
    if (!FCourseProgram.isEmpty())
        KillProcessByName(QFileInfo(FCourseProgram).fileName());
}

// --- building -------------------------------------------------------------------------------

void TfrmChat::BuildUi()
{
    // Everything except the connecting overlay lives inside FContent. EnableAllControl can
    // therefore disable it as one widget while the overlay, a direct child of the window, stays on
    // top.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FContent = new QWidget(this);
    outer->addWidget(FContent);
    auto* layout = new QVBoxLayout(FContent);
    layout->setContentsMargins(2, 2, 2, 2);

    FMainSplitter = new QSplitter(Qt::Horizontal);
    FMainSplitter->addWidget(BuildLeft());
    FMainSplitter->addWidget(BuildRight());
    FMainSplitter->setStretchFactor(0, 53);
    FMainSplitter->setStretchFactor(1, 47);
    // The initial sizes follow the 53:47 stretch ratio, and the stretch factors share out space on
    // later resizes.
    FMainSplitter->setSizes({530, 470});
    layout->addWidget(FMainSplitter, 1);
    layout->addWidget(BuildBottomBar());

    // The overlay is parented to the window and kept out of any layout, so it can cover the whole
    // window. resizeEvent and EnableAllControl keep its geometry at rect().
    FConnecting = new QLabel(QStringLiteral("正在连接......请稍候！"), this);
    FConnecting->setAlignment(Qt::AlignCenter);
    FConnecting->setAutoFillBackground(true);
    FConnecting->setStyleSheet(QStringLiteral("background:#F0F0F0;font-size:14pt;color:#003399"));
    FConnecting->hide();
}

QWidget* TfrmChat::BuildLeft()
{
    FLeftSplitter = new QSplitter(Qt::Vertical);
    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    FWebPublic = new RichHtmlView;
    FWebAlone = new RichHtmlView;
    FGbPublic = Group(QStringLiteral("公共学习区"), FWebPublic);
    FGbAlone = Group(QStringLiteral("私聊区域"), FWebAlone);
    FWebPublic->setAccessibleName(QStringLiteral("公共学习区"));
    FWebAlone->setAccessibleName(QStringLiteral("私聊区域"));
    upperLayout->addWidget(FGbPublic, 1);
    upperLayout->addWidget(FGbAlone, 1);
    FLeftSplitter->addWidget(upper);
    FLeftSplitter->addWidget(BuildComposer());
    FLeftSplitter->setStretchFactor(0, 75);
    FLeftSplitter->setStretchFactor(1, 25);
    FLeftSplitter->setSizes({750, 250});
    return FLeftSplitter;
}

QWidget* TfrmChat::BuildComposer()
{
    FComposer = new TRoomComposer;
    LimitLength(FComposer->Memo(), MesMaxLength);
    QToolButton* font = FComposer->FontButton();
    connect(font, &QToolButton::clicked, this,
            [this, font] { ChooseFont(FComposer->Memo(), FConfig.MesFont, font); });
    connect(FComposer->FaceButton(), &QToolButton::clicked, this, &TfrmChat::ShowFacePicker);
    connect(FComposer->PictureButton(), &QToolButton::clicked, this, &TfrmChat::ChoosePicture);
    // Captured images enter the composer through InsertImage, the same path that chosen picture
    // files take.
    new TCaptureControls(FComposer->ScreenshotButton(), FComposer->ScreenshotMenuButton(), this,
                         FHost.ScreenCapture(),
                         [this](const TImageItem& Item) { InsertImage(Item); });
    connect(FComposer->MusicButton(), &QToolButton::clicked, this,
            [this] { FMusic->ExecDialog(this); });
    connect(FComposer, &TRoomComposer::SendRequested, this, &TfrmChat::SendMessage);
    // The send-key menu writes straight into FConfig. SaveRoomConfig still reads the composer's
    // current choice again before writing.
    connect(FComposer->SendKeys()->ByEnter(), &QAction::triggered, this,
            [this] { FConfig.SendKeyIsEnter = true; });
    connect(FComposer->SendKeys()->ByCtrlEnter(), &QAction::triggered, this,
            [this] { FConfig.SendKeyIsEnter = false; });
    connect(FComposer->PrivateTalkButton(), &QPushButton::clicked, this, &TfrmChat::OnPrivateTalk);
    connect(FComposer, &TRoomComposer::MemberChosen, this,
            [this](const QString& UserID) { FMemberPane->Select(UserID); });
    return FComposer;
}

QWidget* TfrmChat::BuildRight()
{
    FRightSplitter = new QSplitter(Qt::Vertical);

    FBoxPane = new TRoomBoxPane;
    // FWebZhilin is the box pane's own view, so limiting its height in UpdateControl acts inside
    // the pane.
    FWebZhilin = FBoxPane->View();
    LimitLength(FBoxPane->Memo(), ZhiLinMaxLength);
    connect(FBoxPane, &TRoomBoxPane::FormatRequested, this, &TfrmChat::FormatInstruction);
    connect(FBoxPane, &TRoomBoxPane::ClearRequested, this, &TfrmChat::ClearInstruction);
    connect(FBoxPane, &TRoomBoxPane::SendRequested, this, &TfrmChat::SendInstruction);
    FRightSplitter->addWidget(FBoxPane);

    FLowerRight = new QWidget;
    auto* lower = new QHBoxLayout(FLowerRight);
    lower->setContentsMargins(0, 0, 0, 0);
    auto* users = new QVBoxLayout;
    FMemberPane = new TRoomMemberPane;
    users->addWidget(FMemberPane, 1);
    FWebZhuanJia = new TCardView;
    FWebZhuanJia->setToolTip(QStringLiteral("点击查阅本直播间直播历史"));
    FGbZhuanJia = Group(QStringLiteral("访问专家"), FWebZhuanJia);
    users->addWidget(FGbZhuanJia, 1);
    lower->addLayout(users, 1);

    auto* notices = new QVBoxLayout;
    auto* editor = new QWidget;
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    FMmRoomNotice = new QPlainTextEdit;
    LimitLength(FMmRoomNotice, NoticeMaxLength);
    FMmRoomNotice->setAccessibleName(QStringLiteral("编写课堂公告"));
    editorLayout->addWidget(FMmRoomNotice, 1);
    auto* noticeButtons = new QHBoxLayout;
    noticeButtons->addStretch(1);
    auto* noticeFont = new QPushButton(QStringLiteral("字体"));
    auto* noticeSend = new QPushButton(QStringLiteral("发送"));
    noticeButtons->addWidget(noticeFont);
    noticeButtons->addWidget(noticeSend);
    editorLayout->addLayout(noticeButtons);
    FGbNoticeEdit = Group(QStringLiteral("编写课堂公告"), editor);
    notices->addWidget(FGbNoticeEdit, 1);
    FWebNotice = new RichHtmlView;
    FGbNotice = Group(QStringLiteral(" 课堂最新公告"), FWebNotice);
    FWebNotice->setAccessibleName(QStringLiteral("课堂最新公告"));
    notices->addWidget(FGbNotice, 1);
    lower->addLayout(notices, 1);
    FRightSplitter->addWidget(FLowerRight);
    FRightSplitter->setSizes({500, 500});

    connect(noticeFont, &QPushButton::clicked, this,
            [this] { ChooseFont(FMmRoomNotice, FConfig.NoticeFont, nullptr); });
    connect(noticeSend, &QPushButton::clicked, this, &TfrmChat::SendRoomNotice);
    connect(FMemberPane, &TRoomMemberPane::MemberClicked, this,
            [this](const QString& UserID) { FHost.ShowTalkForm(UserID); });
    connect(FMemberPane, &TRoomMemberPane::MenuRequested, this, &TfrmChat::OnUserContextMenu);
    connect(FMemberPane, &TRoomMemberPane::SetAssistantChosen, this, [this] {
        if (const TMeInfo* user = FMemberPane->Selected())
            FClient.SetAssistant(FRoomID, user->UserId, FRoomdeptid);
    });
    connect(FMemberPane, &TRoomMemberPane::KickChosen, this, [this] {
        if (const TMeInfo* user = FMemberPane->Selected())
            FClient.KickUser(FRoomID, user->UserId, FRoomdeptid);
    });
    connect(FMemberPane, &TRoomMemberPane::EditListChosen, this, &TfrmChat::EditUserList);
    // All four views are made silent. Only the three appending views get the entry cap, because
    // the notice view is filled through ShowHtmlFile instead.
    for (RichHtmlView* view : {FWebPublic, FWebAlone, FWebZhilin, FWebNotice})
        view->SetSilent(true);
    for (RichHtmlView* view : {FWebPublic, FWebAlone, FWebZhilin})
        view->SetMaxEntries(FHost.ContentLimits().MaxViewEntries);
    return FRightSplitter;
}

QWidget* TfrmChat::BuildBottomBar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    FChkSpjy = new QCheckBox(QStringLiteral("关联交易模型"));
    FChkSpjy->hide();
    layout->addWidget(FChkSpjy);
    FBtnBox = new QPushButton(QStringLiteral("专家百宝箱"));
    layout->addWidget(FBtnBox);
    auto* notes = new QPushButton(QStringLiteral("课堂笔记"));
    layout->addWidget(notes);
    auto* history = new QToolButton;
    history->setText(QStringLiteral("历史记录"));
    history->setPopupMode(QToolButton::InstantPopup);
    FHistoryMenu = new QMenu(history);
    // Each action captures its own history type by value.
    const auto addHistory = [this](const QString& Caption, THistoryType Type) {
        connect(FHistoryMenu->addAction(Caption), &QAction::triggered, this,
                [this, Type] { ShowHistory(Type); });
    };
    addHistory(QStringLiteral("公共交流区"), HT_PubMes);
    addHistory(QStringLiteral("私聊区域"), HT_AloneMes);
    addHistory(QStringLiteral("交易实验室"), HT_ZhiLin);
    history->setMenu(FHistoryMenu);
    layout->addWidget(history);
    layout->addStretch(1);
    // The label stays hidden until ShowMusicFailed(true).
    FLblMusicState = new QLabel(QStringLiteral("无法播放"));
    FLblMusicState->setStyleSheet(QStringLiteral("color:#D93025"));
    FLblMusicState->hide();
    layout->addWidget(FLblMusicState);
    FLblCreatorState = new QLabel;
    FLblCreatorState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(FLblCreatorState);
    connect(FBtnBox, &QPushButton::clicked, this, &TfrmChat::OpenBox);
    connect(notes, &QPushButton::clicked, this, &TfrmChat::ShowClassNotes);
    return bar;
}

void TfrmChat::ApplyCreationRules()
{
    // The date is read once, when the window is built.
    FComposer->InputGroup()->setTitle(QStringLiteral("消息内容------当前日期:") +
                                      QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                      QStringLiteral("  ") + GetWeekdayName(0));
    FBoxPane->setTitle(QStringLiteral("专家百宝箱"));
    // The creator and assistant lists are empty here, so only rules that follow from the user's
    // own type, ID and modules take effect. UpdateControl runs the rules again with the room's
    // data.
    const TRoomControlRules rules =
        RoomControlRules(Me().UserType, Me().UserId, {}, {}, FHost.ModuleList());
    if (rules.ShowTradeModel) {
        FChkSpjy->show();
        FChkSpjy->setChecked(true);
    }
    FComposer->WeiboBox()->setVisible(rules.ShowMicroblog);
    FBoxPane->WeiboBox()->setVisible(rules.ShowMicroblog);
    FComposer->ColumnBox()->setVisible(rules.ShowColumnAndGoods);
    FComposer->GoodsBox()->setVisible(rules.ShowColumnAndGoods);
    FComposer->PrivateTalkButton()->setVisible(rules.ShowPrivateTalk);
    FComposer->MemberBox()->setVisible(rules.ShowPrivateTalk);
    if (rules.ForceSyncColumn)
        FComposer->ColumnBox()->setCurrentIndex(0);
    FGbAlone->hide();
}

void TfrmChat::ApplyConfigToMemos()
{
    ApplyMemoFont(FComposer->Memo(), FConfig.MesFont);
    ApplyMemoFont(FBoxPane->Memo(), FConfig.CmdFont);
    ApplyMemoFont(FMmRoomNotice, FConfig.NoticeFont);
    FComposer->FontButton()->setStyleSheet(QStringLiteral("color:") +
                                           ColorToHtml(FConfig.MesFont.Color));
    // The send-key menu starts from the loaded choice, which is the default until a room's config
    // has been read.
    FComposer->SendKeys()->SetSendKeyIsEnter(FConfig.SendKeyIsEnter);
}

// --- properties -----------------------------------------------------------------------------

void TfrmChat::SetRoomID(int Value)
{
    FRoomID = Value;
    // The room's settings section is keyed by this ID, which is why the config is loaded here and
    // not at construction.
    FMusic->SetRoom(FRoomID, FRoomdeptid);
    LoadRoomConfig();
}

void TfrmChat::SetRoomdeptid(const QString& Value)
{
    FRoomdeptid = Value;
    // Both setters push the pair to FMusic, so it does not matter in which order the host sets the
    // room ID and the department.
    FMusic->SetRoom(FRoomID, FRoomdeptid);
}

void TfrmChat::SetRoomName(const QString& Value)
{
    FRoomName = Value;
    setWindowTitle(Value);
}

void TfrmChat::SetIsCreateUserOnline(bool Value)
{
    FIsCreateUserOnline = Value;
    FGbZhuanJia->setTitle(FNickName);
    FLblCreatorState->setText(Value ? QStringLiteral("首席专家状态：在线   ")
                                    : QStringLiteral("首席专家状态：离线   "));
    // An offline creator marks music ready, just as the staff view does in UpdateControl. Coming
    // back online does not clear the mark, because TRoomMusic offers no way to reset it.
    if (!Value)
        FMusic->SetMusicReady();
}

void TfrmChat::SetRoomItem(const TRoomItem& Value)
{
    FRoomItem = Value;
    // Only rooms that have a course start the plug-in, and setting such an item again restarts it.
    if (FRoomItem.IsHaveCourse())
        StartCoursePlugin();
}

bool TfrmChat::IsMusicReady() const
{
    return FMusic->IsMusicReady();
}

bool TfrmChat::IsPlayMusic() const
{
    return FMusic->IsPlayMusic();
}

void TfrmChat::ShowMusicFailed(bool Failed)
{
    FLblMusicState->setVisible(Failed);
}

const TMeInfo& TfrmChat::Me() const
{
    return FClient.MeInfo();
}

// --- layout ---------------------------------------------------------------------------------

void TfrmChat::UpdateControl(int AUserType, const QString& ACreateUser)
{
    // This time the rules get the room's creator and current assistant list, unlike the run in
    // ApplyCreationRules.
    const TRoomControlRules rules =
        RoomControlRules(AUserType, Me().UserId, ACreateUser, FAssistantList, FHost.ModuleList());
    FStaffLayout = rules.StaffView;
    FBoxPane->SetStaffView(rules.StaffView);
    FMemberPane->setVisible(rules.StaffView);
    FGbNoticeEdit->setVisible(rules.StaffView);
    FGbZhuanJia->setVisible(!rules.StaffView);
    if (rules.StaffView) {
        FMusic->SetMusicReady();
    } else {
        // Viewers get a lower-right area fixed at 185 pixels, and the box view is capped 25 pixels
        // below the pane's height at call time. A pane 300 high caps it at 275; qMax keeps the cap
        // at 0 for a pane not yet laid out.
        FWebZhilin->setMaximumHeight(qMax(0, FBoxPane->height() - 25));
        FLowerRight->setFixedHeight(185);
    }
    // The music button is hidden in every layout; StartCoursePlugin shows it for the course
    // teacher.
    FComposer->MusicButton()->hide();
    // Service staff, super admins and the room creator get the microblog boxes, even where the
    // creation rules hid them.
    if (AUserType == UT_Service || AUserType == UT_SuperAdmin ||
        SameUserId(Me().UserId, ACreateUser)) {
        FComposer->WeiboBox()->show();
        FBoxPane->WeiboBox()->show();
    }
}

void TfrmChat::EnableAllControl(bool ABool)
{
    FControlsEnabled = ABool;
    // Disabling FContent disables all of its child widgets at once.
    FContent->setEnabled(ABool);
    FConnecting->setVisible(!ABool);
    if (!ABool) {
        // The overlay is sized to the window before it is raised, so it covers everything even if
        // no resize has happened since construction.
        FConnecting->setGeometry(rect());
        FConnecting->raise();
        return;
    }
    // Re-enabling resets every view and rewrites the guide, so earlier content does not carry
    // over.
    IntWeb();
    ShowZhuanJiaWeb();
}

QWidget* TfrmChat::ConnectingPanel() const
{
    return FConnecting;
}

void TfrmChat::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FConnecting->setGeometry(rect());
}

void TfrmChat::IntWeb()
{
    // Loading about:blank empties each view first, and only the public view gets the guide.
    FWebPublic->Navigate(QStringLiteral("about:blank"));
    WriteHtmlToWeb(*FWebPublic, GuideText, true, true);
    FWebAlone->Navigate(QStringLiteral("about:blank"));
    FWebZhilin->Navigate(QStringLiteral("about:blank"));
    FWebNotice->Navigate(QStringLiteral("about:blank"));
}

void TfrmChat::ShowZhuanJiaWeb()
{
    if (FClient.FtpHost().isEmpty() || FCreateUser.isEmpty())
        return;
    // The creator's id comes from the server and must stay one path segment of the card page.
    FWebZhuanJia->Navigate(
        QStringLiteral("Http://") + FClient.FtpHost() + QStringLiteral("/expert/") +
        QString::fromLatin1(QUrl::toPercentEncoding(FCreateUser)) + QStringLiteral(".html"));
}

bool TfrmChat::HasBoxRights() const
{
    // Box rights come from a subscription, from being the creator or an assistant, or from the
    // service or super admin types.
    return FInBox || IsCreatorOrAssistant(FCreateUser, FAssistantList, Me().UserId) ||
           Me().UserType == UT_Service || Me().UserType == UT_SuperAdmin;
}

void TfrmChat::SetBox(bool InBox, const QString& EDate)
{
    FInBox = InBox;
    FBoxEdate = EDate;
    // FInBox is stored before the check because HasBoxRights reads it. SetBox(true, d) therefore
    // always passes, while SetBox(false, d) passes only for the creator, assistants, service staff
    // and super admins.
    if (!HasBoxRights())
        return;
    FBoxPane->setTitle(QStringLiteral("专家百宝箱  本服务截止日期：") + EDate);
    SetBoxButtonColor(BoxButtonColor);
}

bool TfrmChat::ShowsTeaserFor(int Flag) const
{
    return ShowsBoxTeaser(FInBox, IsCreatorOrAssistant(FCreateUser, FAssistantList, Me().UserId),
                          Me().UserType, Flag);
}

bool TfrmChat::TradeModelLinked() const
{
    return FChkSpjy->isChecked();
}

void TfrmChat::SetBoxButtonColor(int Color)
{
    FBtnBox->setStyleSheet(QStringLiteral("background:") + ColorToHtml(Color));
}

// --- content --------------------------------------------------------------------------------

HtmlView& TfrmChat::WebPublic()
{
    return *FWebPublic;
}
HtmlView& TfrmChat::WebAlone()
{
    return *FWebAlone;
}
HtmlView& TfrmChat::WebZhilin()
{
    return *FWebZhilin;
}
HtmlView& TfrmChat::WebNotice()
{
    return *FWebNotice;
}
TCardView* TfrmChat::WebZhuanJia() const
{
    return FWebZhuanJia;
}
QGroupBox* TfrmChat::BoxGroup() const
{
    return FBoxPane;
}
QPlainTextEdit* TfrmChat::MmoZhiLin() const
{
    return FBoxPane->Memo();
}
QCheckBox* TfrmChat::CbCmdWeibo() const
{
    return FBoxPane->WeiboBox();
}

void TfrmChat::InsertImage(const TImageItem& ImageItem)
{
    // The picture's MD5 token goes into the text. The item stays in FImageList until a send clears
    // it, so the send can match tokens back to their files.
    FImageList.append(ImageItem);
    FComposer->Memo()->insertPlainText(MakeImageToken(ImageItem.Md5));
}

void TfrmChat::WriteStrToWeb(TInfoType InfoType, const QString& Str)
{
    // Login and logout lines land in the public view alongside messages. Notices go through
    // ShowHtmlFile, and a failure there is only logged; other types are ignored.
    switch (InfoType) {
    case IT_PubMes:
    case IT_UserLogin:
    case IT_UserLogout:
        WriteHtmlToWeb(*FWebPublic, Str, true, true);
        break;
    case IT_AloneMes:
        WriteHtmlToWeb(*FWebAlone, Str, true, true);
        break;
    case IT_ZhiLin:
        WriteHtmlToWeb(*FWebZhilin, Str, true, true);
        break;
    case IT_Notice:
        if (!ShowHtmlFile(*FWebNotice, NK_Room, Str, Me().UserId))
            LogWarning(lcUi(), QStringLiteral("room notice page not written"));
        break;
    }
}

void TfrmChat::LoadCustomImage(const QString& vMd5FileName)
{
    // The name picks the element whose picture is swapped and the file shown in it.
    if (!IsStoredImageName(vMd5FileName)) {
        DebugOutput(
            QStringLiteral("[TfrmChat.LoadCustomImage]: not a picture name: %1").arg(vMd5FileName));
        return;
    }
    // For example, "abc.jpg" points the element with id "abc" at ImageWebRoot followed by
    // "abc.jpg", in both message views.
    const QString id = QFileInfo(vMd5FileName).completeBaseName();
    const QString src = FClient.ImageWebRoot() + vMd5FileName;
    for (RichHtmlView* view : {FWebPublic, FWebAlone}) {
        view->SetElementSrc(id, src);
        view->ScrollToEnd();
    }
}

QString TfrmChat::FindNickName(const QString& AUserID) const
{
    const TMeInfo* user = FMemberPane->Find(AUserID);
    // Anyone not listed, for example a member hidden from this viewer, is shown by their raw ID.
    return user ? user->NickName : AUserID;
}

// --- members --------------------------------------------------------------------------------

bool TfrmChat::SeesEveryone() const
{
    // This is recomputed on every call from the current creator and assistant lists, so it follows
    // changes to either.
    return ViewerSeesEveryone(Me().UserType,
                              IsRoomStaff(Me().UserType, Me().UserId, FCreateUser, FAssistantList));
}

bool TfrmChat::AddMemberRow(const TMeInfo& UserInfo)
{
    // This check comes before the listing rules, so a second join of the same ID adds no composer
    // entry and leaves the count alone.
    if (FMemberPane->Find(UserInfo.UserId))
        return false;
    const bool assisting = InBarList(FAssistantList, UserInfo.UserId);
    // Whether a member is listed depends on both the viewer and the member: whether the viewer
    // sees everyone, and the member's type and assistant status.
    if (!IsMemberListed(SeesEveryone(), UserInfo.UserType, assisting))
        return false;
    FMemberPane->Add(UserInfo);
    // The composer entry reads "[" + role label + "]" + nickname and carries the user ID, so
    // choosing it maps straight back to the member.
    FComposer->AddMember(QLatin1Char('[') + RoomRoleLabel(UserInfo.UserType, assisting) +
                             QLatin1Char(']') + UserInfo.NickName,
                         UserInfo.UserId);
    return true;
}

void TfrmChat::AddUserItem(const TMeInfo& UserInfo)
{
    // The music list takes every member, listed or not, so the newcomer decision sees the whole
    // room.
    FMusic->MemberJoined(UserInfo.UserId);
    if (!AddMemberRow(UserInfo))
        return;
    // The caption and the creator's state change only when a row was actually added.
    UpdateUserGroupCaption();
    if (SameUserId(UserInfo.UserId, FCreateUser))
        SetIsCreateUserOnline(true);
}

void TfrmChat::DeleteUserItem(const QString& UserID)
{
    // Members who leave are taken off the music list whether or not they had a row.
    FMusic->MemberLeft(UserID);
    if (FMemberPane->Remove(UserID))
        FComposer->RemoveMember(UserID);
    // Removing the chosen member can leave the box with no current entry, so the first entry is
    // chosen.
    if (FComposer->MemberBox()->currentIndex() < 0)
        FComposer->MemberBox()->setCurrentIndex(0);
    UpdateUserGroupCaption();
    if (UserID.compare(FCreateUser, Qt::CaseInsensitive) == 0)
        SetIsCreateUserOnline(false);
}

void TfrmChat::SetUserInfoList(const QString& Json)
{
    FMemberPane->Clear();
    FComposer->ClearMembers();
    bool creatorListed = false;
    QStringList present;
    // A blank payload still clears both lists and the music members, leaving the room empty.
    if (!Json.trimmed().isEmpty()) {
        FMemberPane->SetUpdatesHeld(true);
        // At most FMaxMembers records are read from the payload.
        for (const TMeInfo& user : ReadRoomUserList(Json, FMaxMembers)) {
            // Every member in the payload goes on the music list, including those this viewer does
            // not see.
            present.append(user.UserId);
            if (AddMemberRow(user) && user.UserId == FCreateUser)
                creatorListed = true;
        }
        FMemberPane->SetUpdatesHeld(false);
    }
    // The payload's order replaces the music member list wholesale; that order is the entry order
    // the newcomer rule relies on.
    FMusic->SetMembers(present);
    UpdateUserGroupCaption();
    // Only a listed creator marks the creator online. A creator missing from the payload does not
    // mark them offline here.
    if (creatorListed)
        SetIsCreateUserOnline(true);
}

int TfrmChat::OnlineUserCount() const
{
    return FMemberPane->Count();
}

void TfrmChat::UpdateUserGroupCaption()
{
    // Other viewers keep the title from construction.
    if (SeesEveryone())
        FMemberPane->setTitle(QStringLiteral("在线用户(") + QString::number(OnlineUserCount()) +
                              QLatin1Char(')'));
}

void TfrmChat::OnPrivateTalk()
{
    // The chosen member is empty when the composer's member box has nothing chosen.
    const QString chosen = FComposer->ChosenMember();
    if (chosen.isEmpty()) {
        MessageBoxes().Error(QStringLiteral("请选择在线专家进行私密交流！"), this,
                             MsgCaption::Hint);
        return;
    }
    FHost.ShowTalkForm(chosen);
}

// --- moderation -----------------------------------------------------------------------------

bool TfrmChat::PrepareUserMenu()
{
    const bool assists = InBarList(FAssistantList, Me().UserId);
    // Users the rule refuses get no menu at all, rather than an empty one.
    if (!UserMenuAllowed(Me().UserType, assists))
        return false;
    const TMeInfo* user = FMemberPane->Selected();
    TSelectedMember selected;
    if (user)
        selected = {user->UserId, user->UserType};
    // With no selected row the rules get null and decide on their own which items show.
    const TUserMenuState state =
        UserMenuState(Me().UserType, Me().UserId, user ? &selected : nullptr, FAssistantList);
    FMemberPane->SetMenuState(state);
    return true;
}

void TfrmChat::OnUserContextMenu(const QPoint& GlobalPos)
{
    if (PrepareUserMenu())
        FMemberPane->Menu()->popup(GlobalPos);
}

void TfrmChat::EditUserList(bool BackList)
{
    TfrmUserList dialog(BackList ? QStringLiteral("黑名单列表") : QStringLiteral("助理列表"),
                        BackList ? FBackList : FAssistantList, this);
    // Cancelling or an empty dialog sends nothing. Otherwise the ticked entries, joined by
    // BarListFromEntries, are sent as the room's list of that kind.
    if (dialog.exec() != QDialog::Accepted || dialog.EntryCount() == 0)
        return;
    const QString list = BarListFromEntries(dialog.Ticked());
    if (BackList)
        FClient.ChangeBackList(FRoomID, list, FRoomdeptid);
    else
        FClient.ChangeAssistant(FRoomID, list, FRoomdeptid);
}

// --- settings -------------------------------------------------------------------------------

void TfrmChat::LoadRoomConfig()
{
    // Without a logged-in ID there is no per-user settings file, so the defaults stay.
    if (Me().UserId.isEmpty())
        return;
    FConfig.LoadRoomConfig(PathInfo().GetUserConfigFile(Me().UserId), FRoomID);
    ApplyConfigToMemos();
}

bool TfrmChat::SaveRoomConfig(QString* Error)
{
    // This counts as success, since there is nothing to save without a user.
    if (Me().UserId.isEmpty())
        return true;
    // The choice is read back from the composer so that the saved value matches the send-key menu.
    FConfig.SendKeyIsEnter = FComposer->SendKeys()->SendKeyIsEnter();
    return FConfig.SaveRoomConfig(PathInfo().GetUserConfigFile(Me().UserId), FRoomID, Error);
}

void TfrmChat::SetSendKeyIsEnter(bool Value)
{
    FConfig.SendKeyIsEnter = Value;
    FComposer->SendKeys()->SetSendKeyIsEnter(Value);
}

void TfrmChat::SetMesFont(const TChatFont& Font)
{
    FConfig.MesFont = Font;
    ApplyMemoFont(FComposer->Memo(), Font);
    FComposer->FontButton()->setStyleSheet(QStringLiteral("color:") + ColorToHtml(Font.Color));
}

void TfrmChat::ChooseFont(QPlainTextEdit* Memo, TChatFont& Font, QToolButton* Caption)
{
    // A cancelled dialog returns no value and leaves both the font and the memo unchanged.
    const std::optional<TChatFont> chosen = ChooseChatFont(Font, this);
    if (!chosen)
        return;
    Font = *chosen;
    ApplyMemoFont(Memo, Font);
    // The notice editor passes null because it has no caption button to recolour.
    if (Caption)
        Caption->setStyleSheet(QStringLiteral("color:") + ColorToHtml(Font.Color));
}

// --- actions --------------------------------------------------------------------------------

void TfrmChat::SendMessage()
{
    QPlainTextEdit* memo = FComposer->Memo();
    const QString text = memo->toPlainText();
    // Blank text is refused without a message, and focus goes back to the memo.
    if (text.trimmed().isEmpty()) {
        memo->setFocus();
        return;
    }

    // The pictures are matched against the text being sent. The uploads this returns are started
    // before the message goes out.
    const TPictureSelection pictures = SelectPicturesToSend(FImageList, text);
    TRoomSendInput input;
    input.RoomID = FRoomID;
    input.RoomDeptID = FRoomdeptid;
    input.Text = text;
    input.FontString = FontToJson(MemoFont(memo));
    input.ImgData = pictures.ImgData;
    // The column and goods are sent as their visible text, even when the boxes themselves are
    // hidden.
    input.Column = FComposer->ColumnBox()->currentText();
    input.GoodsType = FComposer->GoodsBox()->currentText();
    const std::optional<TMessageItem> item =
        BuildRoomMessage(input, Me().UserId, Me().UserType, Me().IBTeach);
    // When BuildRoomMessage returns nothing, the send stops and the text and pictures stay for
    // editing.
    if (!item)
        return;
    for (const TPictureUpload& upload : pictures.Uploads)
        FHost.CreateSendImgThread(int(TUploadType::UT_RoomImg), FRoomID, Me().UserId,
                                  upload.SaveName, upload.FileName);
    FClient.SendMes(*item);
    // Input is cleared only after SendMes, so a message the rules refuse keeps its text.
    memo->clear();
    FImageList.clear();
    // Last, after the room has the message: the microblog may take seconds to answer, and the
    // window may be gone by then.
    if (FComposer->WeiboBox()->isVisibleTo(this) && FComposer->WeiboBox()->isChecked())
        PostMessageToWeibo(text);
}

void TfrmChat::PostMessageToWeibo(const QString& Text)
{
    TWeibo* weibo = FHost.Weibo();
    if (!weibo)
        return;
    const TWeiboAuthor author{Me().UserType, Me().UserId, Me().NickName, Me().IBOperID};
    const TRoomWeiboTexts texts = RoomMessageWeiboTexts(
        author, FHost.PublicWebAddress(), ColumnLabel(FComposer->ColumnBox()->currentText()), Text);
    // The personal post needs both the OAuth token and the secret; the official post goes out
    // either way.
    const bool personal =
        !Me().oauth_token.trimmed().isEmpty() && !Me().oauth_token_secret.trimmed().isEmpty();
    weibo->SendToOfficial(texts.Official, {});
    if (personal)
        weibo->SendToTeacher(texts.Personal, {});
}

void TfrmChat::SendRoomNotice()
{
    const QString text = FMmRoomNotice->toPlainText();
    if (text.trimmed().isEmpty()) {
        MessageBoxes().Information(QStringLiteral("请输入公告内容！"), this);
        FMmRoomNotice->setFocus();
        return;
    }
    // The notice is formatted with the editor's font.
    FClient.SendNotice(FRoomID, 2, FormatNoticeEntry(text, MemoFont(FMmRoomNotice)));
    FMmRoomNotice->clear();
}

void TfrmChat::ChoosePicture()
{
    const QString file = ChoosePictureFile(this);
    if (file.isEmpty())
        return;
    // The file's MD5 becomes the token placed in the text.
    InsertImage({Md5OfFile(file), file});
}

void TfrmChat::ShowFacePicker()
{
    auto* picker = new TfrmFace(FComposer->Memo(), this);
    // The picker is placed so its bottom edge sits at the face button's top, 50 pixels to the
    // button's left.
    const QPoint below = FComposer->FaceButton()->mapToGlobal(QPoint(-50, 0));
    picker->move(below.x(), below.y() - picker->height());
    picker->show();
}

void TfrmChat::FormatInstruction()
{
    // The dialog and its goods dictionary are built once and reused for later formats. A failed
    // dictionary load is only logged, and the dialog still opens with whatever rows loaded.
    if (!FZhiLinDialog) {
        TGoodsDictionary goods;
        if (QString error; !goods.Load(PathInfo().DictDataFile(), &error))
            LogWarning(lcUi(), QStringLiteral("goods dictionary: ") + error);
        FZhiLinDialog = new TfrmCreateZhiLin(goods.Rows(), this);
    }
    if (FZhiLinDialog->exec() != QDialog::Accepted)
        return;
    QPlainTextEdit* memo = FBoxPane->Memo();
    memo->setPlainText(FZhiLinDialog->Result().ZhiLin);
    HeyueStr = FZhiLinDialog->Result().HeYue;
    // The formatted instruction is locked against edits, which keeps it matched to HeyueStr, until
    // ClearInstruction or a send unlocks it.
    memo->setReadOnly(true);
    memo->setFocus();
}

void TfrmChat::ClearInstruction()
{
    HeyueStr.clear();
    QPlainTextEdit* memo = FBoxPane->Memo();
    memo->clear();
    memo->setReadOnly(false);
    memo->setFocus();
}

void TfrmChat::SendInstruction()
{
    QPlainTextEdit* memo = FBoxPane->Memo();
    const QString text = memo->toPlainText();
    // HeyueStr is empty for a hand-typed instruction, and BuildRoomOrder decides whether that is
    // accepted.
    const std::optional<TOrderItem> order =
        BuildRoomOrder(FRoomID, FRoomdeptid, text, FontToJson(MemoFont(memo)), HeyueStr,
                       FComposer->GoodsBox()->currentText());
    if (!order) {
        memo->setFocus();
        return;
    }
    FClient.SendCmd(*order);
    // Each sent instruction also goes out as a box notice that carries the room name.
    FClient.SendNotice(FRoomID, BoxNoticeType, InstructionNoticeHtml(FRoomName, text));
    HeyueStr.clear();
    memo->clear();
    memo->setReadOnly(false);
    // Last, as for messages: the microblog may take seconds to answer.
    if (FBoxPane->WeiboBox()->isVisibleTo(this) && FBoxPane->WeiboBox()->isChecked())
        PostInstructionToWeibo(text);
}

void TfrmChat::PostInstructionToWeibo(const QString& Text)
{
    TWeibo* weibo = FHost.Weibo();
    if (!weibo)
        return;
    // The official post names the sender by nickname, while the personal one uses a fixed heading
    // instead.
    weibo->SendToOfficial(QStringLiteral("#专家百宝箱#【%1】%2").arg(Me().NickName, Text), {});
    if (!Me().oauth_token.trimmed().isEmpty() && !Me().oauth_token_secret.trimmed().isEmpty())
        weibo->SendToTeacher(QStringLiteral("#专家百宝箱#【Talvero】%1").arg(Text), {});
}

void TfrmChat::OpenBox()
{
    if (!HasBoxRights()) {
        // A room whose Belong is not "0000" gets the subscription message and then the class notes
        // page; any other room gets only the second message.
        if (FRoomItem.Belong != QLatin1String("0000")) {
            MessageBoxes().Information(QStringLiteral("对不起，您还未订购") + FRoomName +
                                           QStringLiteral("的专家百宝箱服务，请进行订购！"),
                                       this);
            ShowClassNotes();
        } else {
            MessageBoxes().Information(
                QStringLiteral("对不起，您还未订购Talvero白金服务，无法享受Talvero专家团的专家百宝"
                               "箱服务，请查阅服务指南！"),
                this);
        }
        return;
    }
    FHost.ShowRoomPage(TInfoPage::RoomBox, FRoomID,
                       InfoPages::RoomBoxCaption(FRoomName, FBoxEdate));
}

void TfrmChat::ShowClassNotes()
{
    FHost.ShowRoomPage(TInfoPage::RoomNotes, FRoomID, InfoPages::RoomNotesCaption(FRoomName));
}

void TfrmChat::ShowHistory(THistoryType Type)
{
    // Public history has no sender filter, private history is filtered by this user, and the box
    // history by the creator.
    QString fromUser;
    if (Type == HT_AloneMes)
        fromUser = Me().UserId;
    else if (Type == HT_ZhiLin)
        fromUser = FCreateUser;
    FHost.ShowRoomHistory(FRoomdeptid, FRoomID, fromUser, Type);
}

// --- course plug-in -------------------------------------------------------------------------

void TfrmChat::StartCoursePlugin()
{
    if (IsCourseTeacher())
        FComposer->MusicButton()->show();
    FComposer->CoursePanel()->show();
    // Any running process with the plug-in's file name is ended first.
    KillProcessByName(QFileInfo(FHost.CoursePluginPath()).fileName());
    // The old plug-in needs a moment to let go of the panel before a new one takes it; a room
    // closed meanwhile takes the timer with it and starts nothing.
    if (!FCoursePluginWait) {
        FCoursePluginWait = new QTimer(this);
        FCoursePluginWait->setSingleShot(true);
        FCoursePluginWait->setInterval(CoursePluginWaitMs);
        connect(FCoursePluginWait, &QTimer::timeout, this, &TfrmChat::LaunchCoursePlugin);
    }
    FCoursePluginWait->start();
}

void TfrmChat::LaunchCoursePlugin()
{
    const QString program = FHost.CoursePluginPath();
    // Each launch makes a new link, replacing any previous one.
    FCoursePlugin = std::make_unique<TCoursePluginLink>();
    // The channel is named from this window's handle. Failing to listen is only logged, and the
    // launch goes ahead.
    if (QString error; !FCoursePlugin->Listen(CoursePluginChannelName(winId()), &error))
        LogInfo(lcUi(), QStringLiteral("course plug-in: no greeting channel: ") + error);
    const QString params =
        CoursePluginParams(FClient.Host(), Me().UserId, Me().NickName, IsCourseTeacher(),
                           FComposer->CoursePanel()->winId(), winId());
    // If the file is missing or not executable, or the start fails, the panel is hidden, the link
    // is dropped and an error is shown.
    if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {params})) {
        FComposer->CoursePanel()->hide();
        FCoursePlugin.reset();
        MessageBoxes().Error(QStringLiteral("调用语音屏幕教学插件失败！"), this, MsgCaption::Hint);
        return;
    }
    // The program is recorded only on a successful start; the destructor kills processes by this
    // file name.
    FCourseProgram = program;
}

bool TfrmChat::IsCourseTeacher() const
{
    // Only a user of the expert type who is also the room's creator counts as the course teacher.
    return Me().UserType == UT_Expert && SameUserId(Me().UserId, FCreateUser);
}
