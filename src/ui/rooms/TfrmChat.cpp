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
#include "ui/rooms/logic/IRoomHost.h"
#include "ui/common/TfrmFace.h"
#include "ui/rooms/TRoomMusic.h"
#include "ui/rooms/TfrmCreateZhiLin.h"
#include "ui/rooms/TfrmUserList.h"
#include "ui/rooms/logic/RoomModeration.h"
#include "ui/rooms/logic/TradeInstruction.h"
#include "weibo/TWeibo.h"
#include "weibo/WeiboTexts.h"
#include "ui/rooms/logic/CoursePluginRules.h"
#include "ui/rooms/logic/RoomRoles.h"
#include "ui/rooms/logic/RoomSendRules.h"
#include "ui/rooms/logic/TCoursePluginLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QUrl>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QKeyEvent>
#include <QSplitter>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString OnlineExperts = QStringLiteral("在线专家");
const QString GuideText = QStringLiteral(
    "<div style=\"padding:10px;font-size:12px;color:#003399\"><span "
    "style=\"font-size:14px;color:#FF0000\">【专家课堂使用指南】</span><br/><br/>"
    "【公共学习区】专家提供教学培训服务，与投资者共同分享投资经验，探讨投资话题，提高投资水平。"
    "<br/><br/>【专家百宝箱】免责声明：专家百宝箱为专家个人交易备忘录，仅供学习参考，不构成投资建"
    "议。据此入市操作，风险自负。投资有风险，入市须谨慎。 <br/></div>");
constexpr int MesMaxLength = 500;
constexpr int NoticeMaxLength = 200;
constexpr int ZhiLinMaxLength = 200;
constexpr int UserIdRole = Qt::UserRole;
constexpr int BoxNoticeType = 5;

QGroupBox* Group(const QString& Caption, QWidget* Child)
{
    auto* box = new QGroupBox(Caption);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Child);
    return box;
}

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
    BuildUi();
    ApplyCreationRules();
    ApplyConfigToMemos();
}

TfrmChat::~TfrmChat()
{
    if (FRoomID != 0)
        SaveRoomConfig();
    if (!FCourseProgram.isEmpty())
        KillProcessByName(QFileInfo(FCourseProgram).fileName());
}

// --- building -------------------------------------------------------------------------------

void TfrmChat::BuildUi()
{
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
    FMainSplitter->setSizes({530, 470});
    layout->addWidget(FMainSplitter, 1);
    layout->addWidget(BuildBottomBar());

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
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);

    FGbInput = new QGroupBox;
    auto* layout = new QVBoxLayout(FGbInput);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* tools = new QHBoxLayout;
    const auto tool = [&](const QString& Caption) {
        auto* b = new QToolButton;
        b->setText(Caption);
        b->setToolTip(Caption);
        tools->addWidget(b);
        return b;
    };
    FBtnFont = tool(QStringLiteral("字体设置"));
    FBtnFace = tool(QStringLiteral("发送表情"));
    QToolButton* picture = tool(QStringLiteral("选择图片"));
    QToolButton* screenshot = tool(QStringLiteral("屏幕截图"));
    QToolButton* shotMenu = tool(QStringLiteral("↓"));
    FBtnMusic = tool(QStringLiteral("背景音乐"));
    FCbMesWeibo = new QCheckBox(QStringLiteral("微博"));
    tools->addWidget(FCbMesWeibo);
    FCbbUserList = new QComboBox;
    FCbbUserList->addItem(OnlineExperts);
    FCbbUserList->setMinimumWidth(120);
    tools->addWidget(FCbbUserList);
    FCmbItem = new QComboBox;
    FCmbItem->addItems({QStringLiteral("同步专栏"), QStringLiteral("每日观察"),
                        QStringLiteral("培训信息"), QStringLiteral("盘中寄语"),
                        QStringLiteral("交易策略"), QStringLiteral("专家观点")});
    tools->addWidget(FCmbItem);
    FCbbGoodsType = new QComboBox;
    FCbbGoodsType->addItems({QStringLiteral("综合"), QStringLiteral("农产品"),
                             QStringLiteral("金属"), QStringLiteral("能化"),
                             QStringLiteral("金融期货"), QStringLiteral("股票"),
                             QStringLiteral("外汇")});
    tools->addWidget(FCbbGoodsType);
    tools->addStretch(1);
    layout->addLayout(tools);

    FMmoMesContent = new QPlainTextEdit;
    FMmoMesContent->setAccessibleName(QStringLiteral("输入发言"));
    LimitLength(FMmoMesContent, MesMaxLength);
    layout->addWidget(FMmoMesContent, 1);

    auto* sendRow = new QHBoxLayout;
    sendRow->addStretch(1);
    FBtnPrivateTalk = new QPushButton(QStringLiteral("专家私聊"));
    FBtnPrivateTalk->hide();
    sendRow->addWidget(FBtnPrivateTalk);
    auto* send = new QPushButton(QStringLiteral("发送"));
    sendRow->addWidget(send);
    auto* sendMenuButton = new QToolButton;
    sendMenuButton->setText(QStringLiteral("↓"));
    FSendKeys = new TSendKeys(FMmoMesContent, sendMenuButton, [this] { SendMessage(); });
    sendRow->addWidget(sendMenuButton);
    layout->addLayout(sendRow);
    holderLayout->addWidget(FGbInput, 1);

    FPanelSV = new QWidget;
    FPanelSV->setFixedHeight(25);
    FPanelSV->hide();
    holderLayout->addWidget(FPanelSV);

    connect(FBtnFont, &QToolButton::clicked, this,
            [this] { ChooseFont(FMmoMesContent, FConfig.MesFont, FBtnFont); });
    connect(FBtnFace, &QToolButton::clicked, this, &TfrmChat::ShowFacePicker);
    connect(picture, &QToolButton::clicked, this, &TfrmChat::ChoosePicture);
    new TCaptureControls(screenshot, shotMenu, this, FHost.ScreenCapture(),
                         [this](const TImageItem& Item) { InsertImage(Item); });
    connect(FBtnMusic, &QToolButton::clicked, this, [this] { FMusic->ExecDialog(this); });
    connect(send, &QPushButton::clicked, this, &TfrmChat::SendMessage);
    connect(FSendKeys->ByEnter(), &QAction::triggered, this,
            [this] { FConfig.SendKeyIsEnter = true; });
    connect(FSendKeys->ByCtrlEnter(), &QAction::triggered, this,
            [this] { FConfig.SendKeyIsEnter = false; });
    connect(FBtnPrivateTalk, &QPushButton::clicked, this, &TfrmChat::OnPrivateTalk);
    connect(FCbbUserList, &QComboBox::currentIndexChanged, this, &TfrmChat::OnUserChosen);
    return holder;
}

QWidget* TfrmChat::BuildRight()
{
    FRightSplitter = new QSplitter(Qt::Vertical);

    auto* box = new QWidget;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    FWebZhilin = new RichHtmlView;
    FWebZhilin->SetHint(QStringLiteral("webzhilin"));
    FWebZhilin->setAccessibleName(QStringLiteral("专家百宝箱"));
    boxLayout->addWidget(FWebZhilin, 1);
    FXHint = new QLabel(QStringLiteral("免责声明：专家百宝箱为专家个人交易备忘录，仅供学习参考，"
                                       "不构成投资建议。"));
    FXHint->setWordWrap(true);
    FXHint->setStyleSheet(QStringLiteral("color:#FF0000"));
    FXHint->hide();
    boxLayout->addWidget(FXHint);
    FPlZhiLin = new QWidget;
    auto* composer = new QVBoxLayout(FPlZhiLin);
    composer->setContentsMargins(0, 0, 0, 0);
    FMmoZhiLin = new QPlainTextEdit;
    FMmoZhiLin->setMaximumHeight(60);
    FMmoZhiLin->setAccessibleName(QStringLiteral("输入百宝箱内容"));
    LimitLength(FMmoZhiLin, ZhiLinMaxLength);
    composer->addWidget(FMmoZhiLin);
    auto* zhilinButtons = new QHBoxLayout;
    FCbCmdWeibo = new QCheckBox(QStringLiteral("微博"));
    zhilinButtons->addWidget(FCbCmdWeibo);
    zhilinButtons->addStretch(1);
    auto* format = new QPushButton(QStringLiteral("格式化指令"));
    auto* clear = new QPushButton(QStringLiteral("清除指令"));
    auto* sendCmd = new QPushButton(QStringLiteral("发送指令"));
    for (QPushButton* b : {format, clear, sendCmd})
        zhilinButtons->addWidget(b);
    connect(format, &QPushButton::clicked, this, &TfrmChat::FormatInstruction);
    connect(clear, &QPushButton::clicked, this, &TfrmChat::ClearInstruction);
    connect(sendCmd, &QPushButton::clicked, this, &TfrmChat::SendInstruction);
    FMmoZhiLin->installEventFilter(this);
    composer->addLayout(zhilinButtons);
    boxLayout->addWidget(FPlZhiLin);
    FGbBox = Group(QStringLiteral("专家百宝箱"), box);
    FRightSplitter->addWidget(FGbBox);

    FLowerRight = new QWidget;
    auto* lower = new QHBoxLayout(FLowerRight);
    lower->setContentsMargins(0, 0, 0, 0);
    auto* users = new QVBoxLayout;
    FListViewUser = new QListWidget;
    FListViewUser->setContextMenuPolicy(Qt::CustomContextMenu);
    FListViewUser->setAccessibleName(QStringLiteral("在线人员列表"));
    // One line and one head picture per member: rows of one size spare the view measuring
    // thousands of them after every join.
    FListViewUser->setUniformItemSizes(true);
    FGbUserList = Group(QStringLiteral("在线人员列表"), FListViewUser);
    users->addWidget(FGbUserList, 1);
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
    connect(FListViewUser, &QListWidget::itemClicked, this, &TfrmChat::OnUserClicked);
    connect(FListViewUser, &QListWidget::customContextMenuRequested, this,
            &TfrmChat::OnUserContextMenu);
    FPpUser = new QMenu(this);
    FMnSetAssistant = FPpUser->addAction(QStringLiteral("设为助理"));
    FMnKick = FPpUser->addAction(QStringLiteral("踢出互动区"));
    FMnViewBackList = FPpUser->addAction(QStringLiteral("查看黑名单"));
    FMnViewAssistant = FPpUser->addAction(QStringLiteral("查看助理列表"));
    FMnSetAssistant->setVisible(false);
    connect(FMnSetAssistant, &QAction::triggered, this, [this] {
        if (const TMeInfo* user = SelectedMember())
            FClient.SetAssistant(FRoomID, user->UserId, FRoomdeptid);
    });
    connect(FMnKick, &QAction::triggered, this, [this] {
        if (const TMeInfo* user = SelectedMember())
            FClient.KickUser(FRoomID, user->UserId, FRoomdeptid);
    });
    connect(FMnViewBackList, &QAction::triggered, this, [this] { EditUserList(true); });
    connect(FMnViewAssistant, &QAction::triggered, this, [this] { EditUserList(false); });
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
    FGbInput->setTitle(QStringLiteral("消息内容------当前日期:") +
                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                       QStringLiteral("  ") + GetWeekdayName(0));
    FGbBox->setTitle(QStringLiteral("专家百宝箱"));
    const TRoomControlRules rules =
        RoomControlRules(Me().UserType, Me().UserId, {}, {}, FHost.ModuleList());
    if (rules.ShowTradeModel) {
        FChkSpjy->show();
        FChkSpjy->setChecked(true);
    }
    FCbMesWeibo->setVisible(rules.ShowMicroblog);
    FCbCmdWeibo->setVisible(rules.ShowMicroblog);
    FCmbItem->setVisible(rules.ShowColumnAndGoods);
    FCbbGoodsType->setVisible(rules.ShowColumnAndGoods);
    FBtnPrivateTalk->setVisible(rules.ShowPrivateTalk);
    FCbbUserList->setVisible(rules.ShowPrivateTalk);
    if (rules.ForceSyncColumn)
        FCmbItem->setCurrentIndex(0);
    FGbAlone->hide();
}

void TfrmChat::ApplyConfigToMemos()
{
    ApplyMemoFont(FMmoMesContent, FConfig.MesFont);
    ApplyMemoFont(FMmoZhiLin, FConfig.CmdFont);
    ApplyMemoFont(FMmRoomNotice, FConfig.NoticeFont);
    FBtnFont->setStyleSheet(QStringLiteral("color:") + ColorToHtml(FConfig.MesFont.Color));
    FSendKeys->SetSendKeyIsEnter(FConfig.SendKeyIsEnter);
}

// --- properties -----------------------------------------------------------------------------

void TfrmChat::SetRoomID(int Value)
{
    FRoomID = Value;
    FMusic->SetRoom(FRoomID, FRoomdeptid);
    LoadRoomConfig();
}

void TfrmChat::SetRoomdeptid(const QString& Value)
{
    FRoomdeptid = Value;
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
    if (!Value)
        FMusic->SetMusicReady();
}

void TfrmChat::SetRoomItem(const TRoomItem& Value)
{
    FRoomItem = Value;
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
    const TRoomControlRules rules =
        RoomControlRules(AUserType, Me().UserId, ACreateUser, FAssistantList, FHost.ModuleList());
    FStaffLayout = rules.StaffView;
    FXHint->setVisible(!rules.StaffView);
    FPlZhiLin->setVisible(rules.StaffView);
    FGbUserList->setVisible(rules.StaffView);
    FGbNoticeEdit->setVisible(rules.StaffView);
    FGbZhuanJia->setVisible(!rules.StaffView);
    if (rules.StaffView) {
        FMusic->SetMusicReady();
    } else {
        FWebZhilin->setMaximumHeight(qMax(0, FGbBox->height() - 25));
        FLowerRight->setFixedHeight(185);
    }
    FBtnMusic->hide();
    if (AUserType == UT_Service || AUserType == UT_SuperAdmin ||
        SameUserId(Me().UserId, ACreateUser)) {
        FCbMesWeibo->show();
        FCbCmdWeibo->show();
    }
}

void TfrmChat::EnableAllControl(bool ABool)
{
    FControlsEnabled = ABool;
    FContent->setEnabled(ABool);
    FConnecting->setVisible(!ABool);
    if (!ABool) {
        FConnecting->setGeometry(rect());
        FConnecting->raise();
        return;
    }
    IntWeb();
    ShowZhuanJiaWeb();
}

QWidget* TfrmChat::ConnectingPanel() const
{
    return FConnecting;
}

bool TfrmChat::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FMmoZhiLin && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            SendInstruction();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfrmChat::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FConnecting->setGeometry(rect());
}

void TfrmChat::IntWeb()
{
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
    FWebZhuanJia->Navigate(QStringLiteral("Http://") + FClient.FtpHost() +
                           QStringLiteral("/expert/") +
                           QString::fromLatin1(QUrl::toPercentEncoding(FCreateUser)) +
                           QStringLiteral(".html"));
}

bool TfrmChat::HasBoxRights() const
{
    return FInBox || IsCreatorOrAssistant(FCreateUser, FAssistantList, Me().UserId) ||
           Me().UserType == UT_Service || Me().UserType == UT_SuperAdmin;
}

void TfrmChat::SetBox(bool InBox, const QString& EDate)
{
    FInBox = InBox;
    FBoxEdate = EDate;
    if (!HasBoxRights())
        return;
    FGbBox->setTitle(QStringLiteral("专家百宝箱  本服务截止日期：") + EDate);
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

void TfrmChat::InsertImage(const TImageItem& ImageItem)
{
    FImageList.append(ImageItem);
    FMmoMesContent->insertPlainText(MakeImageToken(ImageItem.Md5));
}

void TfrmChat::WriteStrToWeb(TInfoType InfoType, const QString& Str)
{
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
        DebugOutput(QStringLiteral("[TfrmChat.LoadCustomImage]: not a picture name: %1")
                        .arg(vMd5FileName));
        return;
    }
    const QString id = QFileInfo(vMd5FileName).completeBaseName();
    const QString src = FClient.ImageWebRoot() + vMd5FileName;
    for (RichHtmlView* view : {FWebPublic, FWebAlone}) {
        view->SetElementSrc(id, src);
        view->ScrollToEnd();
    }
}

QString TfrmChat::FindNickName(const QString& AUserID) const
{
    const TMeInfo* user = FMembers.Find(AUserID);
    return user ? user->NickName : AUserID;
}

// --- members --------------------------------------------------------------------------------

bool TfrmChat::SeesEveryone() const
{
    return ViewerSeesEveryone(Me().UserType,
                              IsRoomStaff(Me().UserType, Me().UserId, FCreateUser, FAssistantList));
}

QIcon TfrmChat::HeadIcon(int Sex)
{
    QIcon& icon = FHeadIcons[Sex != 0 ? 1 : 0];
    if (icon.isNull())
        icon = QIcon(Sex != 0 ? PathInfo().GetWomanHeadFile(true) : PathInfo().GetManHeadFile(true));
    return icon;
}

bool TfrmChat::AddMemberRow(const TMeInfo& UserInfo)
{
    if (FMembers.Contains(UserInfo.UserId))
        return false;
    const bool assisting = InBarList(FAssistantList, UserInfo.UserId);
    if (!IsMemberListed(SeesEveryone(), UserInfo.UserType, assisting))
        return false;
    FMembers.Add(UserInfo);
    auto* row = new QListWidgetItem(HeadIcon(UserInfo.Sex), UserInfo.NickName + QLatin1Char('[') +
                                                                UserInfo.UserId + QLatin1Char(']'));
    row->setData(UserIdRole, UserInfo.UserId);
    FListViewUser->addItem(row);
    FCbbUserList->addItem(QLatin1Char('[') + RoomRoleLabel(UserInfo.UserType, assisting) +
                              QLatin1Char(']') + UserInfo.NickName,
                          UserInfo.UserId);
    return true;
}

void TfrmChat::AddUserItem(const TMeInfo& UserInfo)
{
    FMusic->MemberJoined(UserInfo.UserId);
    if (!AddMemberRow(UserInfo))
        return;
    UpdateUserGroupCaption();
    if (SameUserId(UserInfo.UserId, FCreateUser))
        SetIsCreateUserOnline(true);
}

void TfrmChat::DeleteUserItem(const QString& UserID)
{
    FMusic->MemberLeft(UserID);
    // Only listed members have rows; anyone else leaving costs no scan of the list.
    if (FMembers.Remove(UserID)) {
        const auto same = [&](const QString& id) {
            return id.compare(UserID, Qt::CaseInsensitive) == 0;
        };
        for (int i = FListViewUser->count() - 1; i >= 0; --i)
            if (same(FListViewUser->item(i)->data(UserIdRole).toString()))
                delete FListViewUser->takeItem(i);
        bool chosenGone = false;
        for (int i = FCbbUserList->count() - 1; i >= 1; --i)
            if (same(FCbbUserList->itemData(i).toString())) {
                chosenGone = chosenGone || i == FCbbUserList->currentIndex();
                FCbbUserList->removeItem(i);
            }
        // The box would move on to a neighbour; the user chose the one who left, so nobody is
        // chosen any more.
        if (chosenGone)
            FCbbUserList->setCurrentIndex(0);
    }
    if (FCbbUserList->currentIndex() < 0)
        FCbbUserList->setCurrentIndex(0);
    UpdateUserGroupCaption();
    if (UserID.compare(FCreateUser, Qt::CaseInsensitive) == 0)
        SetIsCreateUserOnline(false);
}

void TfrmChat::SetUserInfoList(const QString& Json)
{
    FListViewUser->clear();
    while (FCbbUserList->count() > 1)
        FCbbUserList->removeItem(1);
    FMembers.Clear();
    bool creatorListed = false;
    QStringList present;
    if (!Json.trimmed().isEmpty()) {
        FListViewUser->setUpdatesEnabled(false);
        for (const TMeInfo& user : ReadRoomUserList(Json, FMaxMembers)) {
            present.append(user.UserId);
            if (AddMemberRow(user) && user.UserId == FCreateUser)
                creatorListed = true;
        }
        FListViewUser->setUpdatesEnabled(true);
    }
    FMusic->SetMembers(present);
    UpdateUserGroupCaption();
    if (creatorListed)
        SetIsCreateUserOnline(true);
}

int TfrmChat::OnlineUserCount() const
{
    return FListViewUser->count();
}

void TfrmChat::UpdateUserGroupCaption()
{
    if (SeesEveryone())
        FGbUserList->setTitle(QStringLiteral("在线用户(") + QString::number(OnlineUserCount()) +
                              QLatin1Char(')'));
}

void TfrmChat::OnUserChosen(int Index)
{
    if (Index <= 0) {
        FListViewUser->clearSelection();
        return;
    }
    const QString id = FCbbUserList->itemData(Index).toString();
    for (int i = 0; i < FListViewUser->count(); ++i)
        if (FListViewUser->item(i)->data(UserIdRole).toString() == id)
            FListViewUser->setCurrentRow(i);
}

void TfrmChat::OnUserClicked(QListWidgetItem* Item)
{
    FHost.ShowTalkForm(Item->data(UserIdRole).toString());
}

void TfrmChat::OnPrivateTalk()
{
    if (FCbbUserList->currentIndex() <= 0) {
        MessageBoxes().Error(QStringLiteral("请选择在线专家进行私密交流！"), this,
                             MsgCaption::Hint);
        return;
    }
    FHost.ShowTalkForm(FCbbUserList->currentData().toString());
}

// --- moderation -----------------------------------------------------------------------------

const TMeInfo* TfrmChat::SelectedMember() const
{
    const QListWidgetItem* row = FListViewUser->currentItem();
    if (!row || !row->isSelected())
        return nullptr;
    return FMembers.Find(row->data(UserIdRole).toString());
}

bool TfrmChat::PrepareUserMenu()
{
    const bool assists = InBarList(FAssistantList, Me().UserId);
    if (!UserMenuAllowed(Me().UserType, assists))
        return false;
    const TMeInfo* user = SelectedMember();
    TSelectedMember selected;
    if (user)
        selected = {user->UserId, user->UserType};
    const TUserMenuState state =
        UserMenuState(Me().UserType, Me().UserId, user ? &selected : nullptr, FAssistantList);
    FMnSetAssistant->setVisible(state.SetAssistant);
    FMnKick->setVisible(state.Kick);
    FMnViewBackList->setVisible(state.ViewBackList);
    FMnViewAssistant->setVisible(state.ViewAssistant);
    return true;
}

void TfrmChat::OnUserContextMenu(const QPoint& Pos)
{
    if (PrepareUserMenu())
        FPpUser->popup(FListViewUser->viewport()->mapToGlobal(Pos));
}

void TfrmChat::EditUserList(bool BackList)
{
    TfrmUserList dialog(BackList ? QStringLiteral("黑名单列表") : QStringLiteral("助理列表"),
                        BackList ? FBackList : FAssistantList, this);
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
    if (Me().UserId.isEmpty())
        return;
    FConfig.LoadRoomConfig(PathInfo().GetUserConfigFile(Me().UserId), FRoomID);
    ApplyConfigToMemos();
}

bool TfrmChat::SaveRoomConfig(QString* Error)
{
    if (Me().UserId.isEmpty())
        return true;
    FConfig.SendKeyIsEnter = FSendKeys->SendKeyIsEnter();
    return FConfig.SaveRoomConfig(PathInfo().GetUserConfigFile(Me().UserId), FRoomID, Error);
}

void TfrmChat::SetSendKeyIsEnter(bool Value)
{
    FConfig.SendKeyIsEnter = Value;
    FSendKeys->SetSendKeyIsEnter(Value);
}

void TfrmChat::SetMesFont(const TChatFont& Font)
{
    FConfig.MesFont = Font;
    ApplyMemoFont(FMmoMesContent, Font);
    FBtnFont->setStyleSheet(QStringLiteral("color:") + ColorToHtml(Font.Color));
}

void TfrmChat::ChooseFont(QPlainTextEdit* Memo, TChatFont& Font, QToolButton* Caption)
{
    const std::optional<TChatFont> chosen = ChooseChatFont(Font, this);
    if (!chosen)
        return;
    Font = *chosen;
    ApplyMemoFont(Memo, Font);
    if (Caption)
        Caption->setStyleSheet(QStringLiteral("color:") + ColorToHtml(Font.Color));
}

// --- actions --------------------------------------------------------------------------------

void TfrmChat::SendMessage()
{
    const QString text = FMmoMesContent->toPlainText();
    if (text.trimmed().isEmpty()) {
        FMmoMesContent->setFocus();
        return;
    }

    const TPictureSelection pictures = SelectPicturesToSend(FImageList, text);
    TRoomSendInput input;
    input.RoomID = FRoomID;
    input.RoomDeptID = FRoomdeptid;
    input.Text = text;
    input.FontString = FontToJson(MemoFont(FMmoMesContent));
    input.ImgData = pictures.ImgData;
    input.Column = FCmbItem->currentText();
    input.GoodsType = FCbbGoodsType->currentText();
    const std::optional<TMessageItem> item =
        BuildRoomMessage(input, Me().UserId, Me().UserType, Me().IBTeach);
    if (!item)
        return;
    for (const TPictureUpload& upload : pictures.Uploads)
        FHost.CreateSendImgThread(int(TUploadType::UT_RoomImg), FRoomID, Me().UserId,
                                  upload.SaveName, upload.FileName);
    FClient.SendMes(*item);
    FMmoMesContent->clear();
    FImageList.clear();
    // Last, after the room has the message: the microblog may take seconds to answer, and the
    // window may be gone by then.
    if (FCbMesWeibo->isVisibleTo(this) && FCbMesWeibo->isChecked())
        PostMessageToWeibo(text);
}

void TfrmChat::PostMessageToWeibo(const QString& Text)
{
    TWeibo* weibo = FHost.Weibo();
    if (!weibo)
        return;
    const TWeiboAuthor author{Me().UserType, Me().UserId, Me().NickName, Me().IBOperID};
    const TRoomWeiboTexts texts = RoomMessageWeiboTexts(
        author, FHost.PublicWebAddress(), ColumnLabel(FCmbItem->currentText()), Text);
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
    FClient.SendNotice(FRoomID, 2, FormatNoticeEntry(text, MemoFont(FMmRoomNotice)));
    FMmRoomNotice->clear();
}

void TfrmChat::ChoosePicture()
{
    const QString file = ChoosePictureFile(this);
    if (file.isEmpty())
        return;
    InsertImage({Md5OfFile(file), file});
}

void TfrmChat::ShowFacePicker()
{
    auto* picker = new TfrmFace(FMmoMesContent, this);
    const QPoint below = FBtnFace->mapToGlobal(QPoint(-50, 0));
    picker->move(below.x(), below.y() - picker->height());
    picker->show();
}

void TfrmChat::FormatInstruction()
{
    if (!FZhiLinDialog) {
        TGoodsDictionary goods;
        if (QString error; !goods.Load(PathInfo().DictDataFile(), &error))
            LogWarning(lcUi(), QStringLiteral("goods dictionary: ") + error);
        FZhiLinDialog = new TfrmCreateZhiLin(goods.Rows(), this);
    }
    if (FZhiLinDialog->exec() != QDialog::Accepted)
        return;
    FMmoZhiLin->setPlainText(FZhiLinDialog->Result().ZhiLin);
    HeyueStr = FZhiLinDialog->Result().HeYue;
    FMmoZhiLin->setReadOnly(true);
    FMmoZhiLin->setFocus();
}

void TfrmChat::ClearInstruction()
{
    HeyueStr.clear();
    FMmoZhiLin->clear();
    FMmoZhiLin->setReadOnly(false);
    FMmoZhiLin->setFocus();
}

void TfrmChat::SendInstruction()
{
    const QString text = FMmoZhiLin->toPlainText();
    const std::optional<TOrderItem> order =
        BuildRoomOrder(FRoomID, FRoomdeptid, text, FontToJson(MemoFont(FMmoZhiLin)), HeyueStr,
                       FCbbGoodsType->currentText());
    if (!order) {
        FMmoZhiLin->setFocus();
        return;
    }
    FClient.SendCmd(*order);
    FClient.SendNotice(FRoomID, BoxNoticeType, InstructionNoticeHtml(FRoomName, text));
    HeyueStr.clear();
    FMmoZhiLin->clear();
    FMmoZhiLin->setReadOnly(false);
    // Last, as for messages: the microblog may take seconds to answer.
    if (FCbCmdWeibo->isVisibleTo(this) && FCbCmdWeibo->isChecked())
        PostInstructionToWeibo(text);
}

void TfrmChat::PostInstructionToWeibo(const QString& Text)
{
    TWeibo* weibo = FHost.Weibo();
    if (!weibo)
        return;
    weibo->SendToOfficial(QStringLiteral("#专家百宝箱#【%1】%2").arg(Me().NickName, Text), {});
    if (!Me().oauth_token.trimmed().isEmpty() && !Me().oauth_token_secret.trimmed().isEmpty())
        weibo->SendToTeacher(QStringLiteral("#专家百宝箱#【Talvero】%1").arg(Text), {});
}

void TfrmChat::OpenBox()
{
    if (!HasBoxRights()) {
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
    FHost.ShowRoomPage(TInfoPage::RoomBox, FRoomID, InfoPages::RoomBoxCaption(FRoomName, FBoxEdate));
}

void TfrmChat::ShowClassNotes()
{
    FHost.ShowRoomPage(TInfoPage::RoomNotes, FRoomID, InfoPages::RoomNotesCaption(FRoomName));
}

void TfrmChat::ShowHistory(THistoryType Type)
{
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
    const bool teacher = Me().UserType == UT_Expert && SameUserId(Me().UserId, FCreateUser);
    if (teacher)
        FBtnMusic->show();
    FPanelSV->show();
    const QString program = FHost.CoursePluginPath();
    KillProcessByName(QFileInfo(program).fileName());
    QThread::msleep(100);
    FCoursePlugin = std::make_unique<TCoursePluginLink>();
    if (QString error; !FCoursePlugin->Listen(CoursePluginChannelName(winId()), &error))
        LogInfo(lcUi(), QStringLiteral("course plug-in: no greeting channel: ") + error);
    const QString params = CoursePluginParams(FClient.Host(), Me().UserId, Me().NickName, teacher,
                                              FPanelSV->winId(), winId());
    if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {params})) {
        FPanelSV->hide();
        FCoursePlugin.reset();
        MessageBoxes().Error(QStringLiteral("调用语音屏幕教学插件失败！"), this, MsgCaption::Hint);
        return;
    }
    FCourseProgram = program;
}
