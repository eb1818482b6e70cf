/*
 * The room hall: a tab widget whose first tab is a tree listing the rooms and whose other tabs
 * each hold one entered room's TfrmChat. The constructor builds the widgets and hooks the client's
 * callbacks, and the destructor unhooks them. Server events (connecting, room rows, entering and
 * leaving, messages, instructions, moderation, music) update the row records and the open room
 * window found by room ID. Each list row owns its TRoomItem, and FChatRoomList holds the open room
 * windows, which ExitChatForm takes out of the tabs and deletes later. Every chat entry passes
 * through ChatRoomAddInfo, which formats it, plays a sound and marks the tab.
 */
#include "TfrmChatMain.h"

#include "core/DateTimeValue.h"
#include "core/ProcessFunctions.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "core/WavePlayer.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "history/TDataManage.h"
#include "net/TVekAppClient.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/rooms/logic/IRoomHost.h"
#include "music/TMusicPlay.h"
#include "ui/rooms/TRoomMusic.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmRoomPassword.h"
#include "ui/rooms/TfrmRoomEdit.h"
#include "ui/rooms/logic/CoursePluginRules.h"
#include "ui/rooms/logic/RoomHallRules.h"
#include "ui/rooms/logic/RoomReceiveRules.h"
#include "ui/rooms/logic/RoomRoles.h"
#include "ui/rooms/logic/TradeInstruction.h"
#include "ui/rooms/logic/RoomModeration.h"

#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The columns follow the header labels set in BuildUi, one for one, so RC_Count (9) equals the
// number of labels. RC_Creator shows the room's NickName and RC_Belong its BelongName.
enum TRoomColumn
{
    RC_RoomID,
    RC_NeedPwd,
    RC_Name,
    RC_Creator,
    RC_Online,
    RC_Users,
    RC_Visits,
    RC_Belong,
    RC_Mark,
    RC_Count
};

// A list row owns its room record, so the record goes when the row goes.
class TRoomRow : public QTreeWidgetItem
{
public:
    explicit TRoomRow(std::unique_ptr<TRoomItem> RoomItem) : Room(std::move(RoomItem)) {}
    // Code in this file static_casts every top-level item of FList to TRoomRow, so only TRoomRow
    // objects may be added to the list.
    std::unique_ptr<TRoomItem> Room;
};

// The notice text each room created through RunCreateDialog starts with.
const QString DefaultRoomNotice = QStringLiteral(
    "<DIV style=\"\"line-height:100%;padding-left:10px; padding-bottom:0px;padding-top:6px;;"
    "font-family:宋体;color:#FF0000;font-size:12pt;text-decoration:\"\">欢迎光临本互动区！ "
    "</DIV>");

// Each icon is a plain 32x32 square of one colour. The index is clamped to 0..4, so 7 gives the
// last colour and -1 the first.
QIcon RoomIcon(int Index)
{
    static const char* const Colors[] = {"#7F7F7F", "#D93025", "#1A73E8", "#E37400", "#188038"};
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(QLatin1String(Colors[qBound(0, Index, 4)])));
    return QIcon(pixmap);
}

} // namespace

TfrmChatMain::TfrmChatMain(TVekAppClient& Client, IRoomHost& Host, QWidget* Parent)
    : QWidget(Parent), FClient(Client), FHost(Host), FSoundPlayer(PlayWaveFile)
{
    setWindowTitle(QStringLiteral("交易互动平台"));
    BuildUi();
    SubscribeEvents();
    FClient.Connect();
}

TfrmChatMain::~TfrmChatMain()
{
    // Runs while the callbacks are still hooked. It tells the server the user leaves each open
    // room and closes the windows. After that the callbacks are cleared, so no event reaches a
    // hall that is being destroyed, and the rows and their records are freed last.
    DoEventOnFree();
    UnsubscribeEvents();
    KillProcessByName(QLatin1String(CoursePluginExeName));
    ClearRows();
}

void TfrmChatMain::BuildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Tab 0 is the room list. OnTabCloseRequested and UpdateCloseButtons never let it close.
    FPages = new QTabWidget;
    FPages->setTabsClosable(true);
    FPages->setStyleSheet(QStringLiteral("QTabBar::tab{height:22px;width:150px}"));
    layout->addWidget(FPages);

    FTsSystem = new QWidget;
    auto* systemLayout = new QVBoxLayout(FTsSystem);
    systemLayout->setContentsMargins(0, 0, 0, 0);
    FList = new QTreeWidget;
    FList->setRootIsDecorated(false);
    FList->setIconSize(QSize(32, 32));
    FList->setHeaderLabels(
        {QStringLiteral("频道"), QStringLiteral("密"), QStringLiteral("专家课堂名称"),
         QStringLiteral("首席专家"), QStringLiteral("在线"), QStringLiteral("学生"),
         QStringLiteral("总人气"), QStringLiteral("创建者"), QStringLiteral("描述")});
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    systemLayout->addWidget(FList);
    FPages->addTab(FTsSystem, QStringLiteral("专家课堂列表"));

    FMenu = new QMenu(this);
    FMnEnterRoom = FMenu->addAction(QStringLiteral("进入专家课堂"));
    FMnEditRoom = FMenu->addAction(QStringLiteral("编辑专家课堂"));
    FMnDelRoom = FMenu->addAction(QStringLiteral("删除专家课堂"));
    FMnCreateRoom = FMenu->addAction(QStringLiteral("新建专家课堂"));
    // With no current item, indexOfTopLevelItem gives -1 and RoomRecord(-1) gives null, so the
    // handler does nothing.
    connect(FMnEnterRoom, &QAction::triggered, this,
            [this] { EnterRoomRow(FList->indexOfTopLevelItem(FList->currentItem())); });
    connect(FMnEditRoom, &QAction::triggered, this,
            [this] { EditRoomRow(FList->indexOfTopLevelItem(FList->currentItem())); });
    connect(FMnDelRoom, &QAction::triggered, this,
            [this] { DeleteRoomRow(FList->indexOfTopLevelItem(FList->currentItem())); });
    connect(FMnCreateRoom, &QAction::triggered, this, &TfrmChatMain::CreateRoom);
    connect(FList, &QTreeWidget::customContextMenuRequested, this,
            &TfrmChatMain::OnListContextMenu);
    connect(FList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* Item) { EnterRoomRow(FList->indexOfTopLevelItem(Item)); });
    connect(FPages, &QTabWidget::tabCloseRequested, this, &TfrmChatMain::OnTabCloseRequested);
    connect(FPages, &QTabWidget::currentChanged, this, &TfrmChatMain::OnCurrentTabChanged);
    // Run once here so the list tab starts with its close button hidden.
    UpdateCloseButtons();
}

// --- events ---------------------------------------------------------------------------------

void TfrmChatMain::SubscribeEvents()
{
    // Every lambda captures this. UnsubscribeEvents must clear each callback set here before the
    // hall goes away.
    FClient.SetOnConnect([this](bool IsOk) { OnConnect(IsOk); });
    FClient.SetOnAddRoomItem(
        [this](std::unique_ptr<TRoomItem> Item) { DoAddRoomItem(std::move(Item)); });
    FClient.SetOnEnterRoom(
        [this](std::unique_ptr<TMeInfo> User, TRoomItem& Room, bool IsOk, const QString& Info) {
            OnEnterRoom(std::move(User), Room, IsOk, Info);
        });
    FClient.SetOnExitRoom(
        [this](int RoomID, int UserType, int UserCount, const QString& UserID, const QString&) {
            OnExitRoom(RoomID, UserType, UserCount, UserID);
        });
    // A failed member list is ignored, as is a list for a room whose window is closed.
    FClient.SetOnAddRoomUserItem([this](int RoomID, bool IsOk, const QString& List) {
        if (TfrmChat* form = FindRoomForm(RoomID); form && IsOk)
            form->SetUserInfoList(List);
    });
    FClient.SetOnRecMes([this](TMessageItem& Item) { OnRecMes(Item); });
    FClient.SetOnRecCmd([this](TOrderItem& Item) { OnRecCmd(Item); });
    FClient.SetOnGetBox([this](int RoomID, bool IsOk, const QString& EDate) {
        // A reply for a room closed meanwhile is dropped.
        if (TfrmChat* form = FindRoomForm(RoomID))
            form->SetBox(IsOk, EDate);
    });
    FClient.SetOnEditRoom([this](const TRoomItem* Room, const QString& Error) {
        OnEditRoom(Room, Error);
    });
    FClient.SetOnDeleteRoom([this](const QString& UserID, bool IsOk, int RoomID) {
        OnDeleteRoom(UserID, IsOk, RoomID);
    });
    FClient.SetOnKickUser([this](int RoomID, const QString& UserID, const QString&) {
        OnKickUser(RoomID, UserID);
    });
    FClient.SetOnSetAssistant([this](int RoomID, const QString& UserID, const QString&) {
        OnSetAssistant(RoomID, UserID);
    });
    FClient.SetOnChangeBackList([this](int RoomID, const QString& List, const QString&) {
        // The row record is updated as well as the window, because ShowNewChatRoom copies the
        // row's lists into a window opened later.
        ForEachRow(RoomID, [&](TRoomItem& Room) { Room.BackList = List; });
        if (TfrmChat* form = FindRoomForm(RoomID))
            form->SetBackList(List);
    });
    FClient.SetOnChangeAssistant([this](int RoomID, const QString& List, const QString&) {
        ForEachRow(RoomID, [&](TRoomItem& Room) { Room.AssistantList = List; });
        if (TfrmChat* form = FindRoomForm(RoomID))
            form->SetAssistantList(List);
    });
    FClient.SetOnImageUploadEnd([this](int RoomID, const QString& MD5) {
        if (TfrmChat* form = FindRoomForm(RoomID))
            form->LoadCustomImage(MD5);
    });
    // Both music callbacks go to OnMusic, and the flag tells a position report from a play
    // command.
    FClient.SetOnMusicPlay([this](TMusicItem& Item) { OnMusic(Item, false); });
    FClient.SetOnMusicPosition([this](TMusicItem& Item) { OnMusic(Item, true); });
    // A player error carries no room, so every open room that is playing music shows the failure.
    if (TMusicPlay* player = FHost.MusicPlay())
        player->SetOnError([this](const QString&) {
            for (TfrmChat* form : FChatRoomList)
                if (form->IsPlayMusic())
                    form->ShowMusicFailed(true);
        });
}

void TfrmChatMain::OnMusic(const TMusicItem& Item, bool IsReport)
{
    TfrmChat* form = FindRoomForm(Item.RoomID);
    if (!form)
        return;
    // A new piece that starts to play clears any earlier failure mark before the window follows
    // the item.
    if (Item.PlayType == PT_Play)
        form->ShowMusicFailed(false);
    if (IsReport)
        form->Music().FollowReport(Item);
    else
        form->Music().FollowCommand(Item);
}

void TfrmChatMain::UnsubscribeEvents()
{
    // Clears, with empty functions, the same callbacks SubscribeEvents set, including the player's
    // error handler.
    FClient.SetOnConnect({});
    FClient.SetOnAddRoomItem({});
    FClient.SetOnEnterRoom({});
    FClient.SetOnExitRoom({});
    FClient.SetOnAddRoomUserItem({});
    FClient.SetOnRecMes({});
    FClient.SetOnRecCmd({});
    FClient.SetOnKickUser({});
    FClient.SetOnEditRoom({});
    FClient.SetOnDeleteRoom({});
    FClient.SetOnSetAssistant({});
    FClient.SetOnChangeBackList({});
    FClient.SetOnChangeAssistant({});
    FClient.SetOnGetBox({});
    FClient.SetOnImageUploadEnd({});
    FClient.SetOnMusicPlay({});
    FClient.SetOnMusicPosition({});
    if (TMusicPlay* player = FHost.MusicPlay())
        player->SetOnError({});
}

void TfrmChatMain::OnConnect(bool IsOk)
{
    // A failed connect changes nothing. On success the list is emptied so rows from an earlier
    // connection do not stay, and the admin menu entries are shown or hidden by the user's type.
    if (!IsOk)
        return;
    ClearRows();
    const int type = FClient.MeInfo().UserType;
    const bool admin = RoomAdminMenusVisible(type);
    FMnEditRoom->setVisible(admin);
    FMnDelRoom->setVisible(admin);
    FMnCreateRoom->setVisible(admin);
    if (type == UT_SuperAdmin)
        FClient.MeInfo().Deptid.clear();
}

void TfrmChatMain::OnEnterRoom(std::unique_ptr<TMeInfo> UserInfo, TRoomItem& RoomItem, bool IsOk,
                               const QString& Info)
{
    // EnterRoomRow opens the tab before the server answers, so a refused entry closes that tab
    // again before the reason is shown.
    if (!IsOk || !UserInfo) {
        ExitChatForm(RoomItem.RoomID);
        MessageBoxes().Error(Info, this, QStringLiteral("系统提示"));
        return;
    }
    // The list counts and the creator's online mark are updated even when this user has no window
    // for the room.
    RefreshRoomUserCount(RoomItem.RoomID, RoomItem.UserCount, RoomItem.PVisits);
    SetCreatorOnline(RoomItem.RoomID, UserInfo->UserId, UserInfo->UserType, true);
    TfrmChat* form = FindRoomForm(RoomItem.RoomID);
    if (!form)
        return;
    // The user's own entry re-enables the controls that ShowNewChatRoom disabled. Anyone else is
    // added to the member list and welcomed by the room music.
    if (SameUserId(UserInfo->UserId, FClient.MeInfo().UserId)) {
        form->EnableAllControl(true);
    } else {
        form->AddUserItem(*UserInfo);
        form->Music().WelcomeNewcomer(UserInfo->UserId, form->CreateUser(),
                                      form->IsCreateUserOnline());
    }
    THintInfoItem join;
    join.RoomID = RoomItem.RoomID;
    join.FromUser = UserInfo->UserId;
    join.FromNickName = UserInfo->NickName;
    join.FromUserType = UserInfo->UserType;
    ChatRoomAddInfo(IT_UserLogin, join);
    // A blank notice is rendered too: the room's notice was taken down and must not stay up.
    THintInfoItem notice = join;
    notice.Content = CleanReceivedHtml(
        RoomItem.Notice,
        MakeReceivedHtmlPolicy(FClient.ImageWebRoot(), FHost.ContentLimits()));
    ChatRoomAddInfo(IT_Notice, notice);
}

void TfrmChatMain::OnExitRoom(int RoomID, int UserType, int UserCount, const QString& UserID)
{
    // Passing 0 visits leaves the visits column as it is, because RefreshRoomUserCount only writes
    // positive visit counts.
    RefreshRoomUserCount(RoomID, UserCount, 0);
    SetCreatorOnline(RoomID, UserID, UserType, false);
    if (TfrmChat* form = FindRoomForm(RoomID)) {
        // The room's music stops only when its creator, as an expert, leaves.
        if (UserType == UT_Expert && SameUserId(UserID, form->CreateUser()))
            form->Music().Stop();
        form->DeleteUserItem(UserID);
    }
}

void TfrmChatMain::SetCreatorOnline(int RoomID, const QString& UserID, int UserType, bool Online)
{
    // Only experts count as creators here. A row changes only when both the room and its creator
    // match, so an expert leaving someone else's room changes no row.
    if (UserType != UT_Expert)
        return;
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        auto* row = static_cast<TRoomRow*>(FList->topLevelItem(i));
        if (row->Room->RoomID != RoomID || !SameUserId(row->Room->CreateUser, UserID))
            continue;
        row->Room->IsCreateUserOnline = Online;
        row->setText(RC_Online, BoolToYesNo(Online));
    }
}

void TfrmChatMain::OnRecMes(TMessageItem& Item)
{
    TfrmChat* form = FindRoomForm(Item.RoomID);
    if (!form)
        return;
    const QString waiting = QUrl::fromLocalFile(PathInfo().WaitImgFile()).toString();
    // Two texts are made from one message. Display shows pictures that are not yet loaded as the
    // local wait image. History is the form that gets stored.
    const TReceivedContent content = PrepareReceivedContent(
        Item.Content, Item.ImgData, waiting, FClient.ImageWebRoot(),
        MakeReceivedHtmlPolicy(FClient.ImageWebRoot(), FHost.ContentLimits()));
    TMessageItem shown = Item;
    shown.Content = content.Display;
    ChatRoomAddInfo(Item.IsAlone ? IT_AloneMes : IT_PubMes, shown);
    // The host learns whether the room window was visible and active when the message arrived.
    FHost.RoomMessageShown(Item, form->isVisible() && form->isActiveWindow());
    // Messages replayed from history are shown but not saved again.
    if (Item.IsHistory)
        return;
    if (TDataManage* store = FHost.DataManage()) {
        TMessageItem kept = Item;
        kept.Content = content.History;
        store->SaveRoomMessage(kept);
    }
}

void TfrmChatMain::OnRecCmd(TOrderItem& Item)
{
    TfrmChat* form = FindRoomForm(Item.RoomID);
    if (!form)
        return;
    TOrderItem shown = Item;
    // Old image tokens are rewritten before the HTML is cleaned against the image root and the
    // host's content limits.
    shown.Content = CleanReceivedHtml(
        RewriteOldImageToken(Item.Content),
        MakeReceivedHtmlPolicy(FClient.ImageWebRoot(), FHost.ContentLimits()));
    // The history keeps what the member was shown, so a box instruction stays a teaser when
    // paged back to as well.
    if (form->ShowsTeaserFor(Item.Flag))
        shown.Content = BoxTeaserText;
    // The stored copy is the cleaned or teaser text, not the raw content.
    if (!Item.IsHistory)
        if (TDataManage* store = FHost.DataManage())
            store->SaveRoomOrder(shown);
    ChatRoomAddInfo(IT_ZhiLin, shown);
    // Only live instructions with a non-empty hidden string go to the host, and only for a room
    // linked to the trade model. The window title names the source.
    if (!Item.IsHistory && !Item.HideString.trimmed().isEmpty() && form->TradeModelLinked())
        FHost.ShowCmdStr(Item.HideString, form->windowTitle());
}

// --- room administration ------------------------------------------------------------------

void TfrmChatMain::CreateRoom()
{
    const TMeInfo& me = FClient.MeInfo();
    // The dialog is kept in FPendingCreate so that CreateRoomResult can reopen it with the values
    // already typed when the server refuses.
    FPendingCreate = std::make_unique<TfrmRoomEdit>(TfrmRoomEdit::RM_Create, this);
    TfrmRoomEdit& dialog = *FPendingCreate;
    dialog.EdtName()->setText(me.NickName + QStringLiteral("的互动区"));
    dialog.MmoMark()->setPlainText(me.NickName + QStringLiteral("的互动区欢迎你！"));
    // Customer service creates rooms in its own department only.
    if (me.UserType == UT_Service) {
        dialog.EdtDeptId()->setText(me.Deptid);
        dialog.EdtDeptId()->setReadOnly(true);
    }
    RunCreateDialog();
}

void TfrmChatMain::RunCreateDialog()
{
    if (!FPendingCreate)
        return;
    // Cancelling drops the pending dialog. Accepting sends the request and keeps the dialog until
    // the result arrives.
    if (FPendingCreate->exec() != QDialog::Accepted) {
        FPendingCreate.reset();
        return;
    }
    const TfrmRoomEdit& dialog = *FPendingCreate;
    FClient.CreateRoom(dialog.RoomName(), dialog.RoomPwd(), dialog.Mark(), DefaultRoomNotice,
                       dialog.ExpertUserID(), dialog.DeptID());
}

void TfrmChatMain::CreateRoomResult(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo)
{
    if (!RoomItem) {
        // The dialog that asked comes back with what was typed before the reason is shown.
        RunCreateDialog();
        MessageBoxes().Error(ErrorInfo, this);
        return;
    }
    // Rooms created by other users arrive here too, and each one adds a row. Only the user named
    // in WorkUser drops the pending dialog and sees the success box.
    const bool mine = SameUserId(RoomItem->WorkUser, FClient.MeInfo().UserId);
    // The name is copied before the move, because RoomItem is null afterwards.
    const QString name = RoomItem->RoomName;
    DoAddRoomItem(std::move(RoomItem));
    if (!mine)
        return;
    FPendingCreate.reset();
    MessageBoxes().Information(QStringLiteral("创建专家课堂[%1]成功！").arg(name), this);
}

void TfrmChatMain::EditRoomRow(int Row)
{
    const TRoomItem* record = RoomRecord(Row);
    if (!record)
        return;
    TfrmRoomEdit dialog(TfrmRoomEdit::RM_Edit, this);
    dialog.RoomID = record->RoomID;
    dialog.CreateUser = record->CreateUser;
    dialog.EdtName()->setText(record->RoomName);
    dialog.EdtPwd()->setText(record->RoomPwd);
    dialog.MmoMark()->setPlainText(record->Mark);
    dialog.EdtCreateUserName()->setText(record->CreateUser);
    dialog.EdtDeptId()->setText(record->Deptid);
    // The department can't be changed while editing. The list itself changes only when OnEditRoom
    // receives the server's answer.
    dialog.EdtDeptId()->setReadOnly(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FClient.EditRoom(dialog.RoomID, dialog.RoomName(), dialog.RoomPwd(), dialog.Mark(),
                     dialog.DeptID(), dialog.CreateUser);
}

void TfrmChatMain::OnEditRoom(const TRoomItem* Room, const QString& ErrorInfo)
{
    // A null room means the edit failed, and ErrorInfo gives the reason.
    if (!Room) {
        MessageBoxes().Error(ErrorInfo, this);
        return;
    }
    // Every row with this ID is updated, in both its record and its shown text.
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        auto* row = static_cast<TRoomRow*>(FList->topLevelItem(i));
        if (row->Room->RoomID != Room->RoomID)
            continue;
        row->Room->RoomName = Room->RoomName;
        row->Room->NeedPwd = Room->NeedPwd;
        row->Room->RoomPwd = Room->RoomPwd;
        row->Room->Mark = Room->Mark;
        row->setText(RC_Name, Room->RoomName);
        row->setText(RC_NeedPwd, BoolToYesNo(Room->NeedPwd));
        row->setText(RC_Mark, Room->Mark);
    }
    // An open window takes the new name both as its room name and as its tab caption.
    if (TfrmChat* form = FindRoomForm(Room->RoomID)) {
        form->SetRoomName(Room->RoomName);
        FPages->setTabText(TabIndexOf(form), Room->RoomName);
    }
}

void TfrmChatMain::DeleteRoomRow(int Row)
{
    const TRoomItem* record = RoomRecord(Row);
    if (!record)
        return;
    // The row is not touched here. It goes away in OnDeleteRoom once the server confirms.
    if (!MessageBoxes().Ask(MsgCaption::Hint,
                            QStringLiteral("确定要删除专家课堂[%1]吗？").arg(record->RoomName), this))
        return;
    FClient.DeleteRoom(record->RoomID, record->CreateUser);
}

void TfrmChatMain::OnDeleteRoom(const QString& UserID, bool IsOk, int RoomID)
{
    if (!IsOk) {
        MessageBoxes().Show(TMessageKind::Error, MsgCaption::Hint,
                            QStringLiteral("删除房间失败了！"), this);
        return;
    }
    QString creator, dept;
    // The loop runs backwards because deleting an item shifts the later rows. With two rows for
    // room 5 at indexes 0 and 1, row 1 is deleted first, then row 0. Deleting the item also frees
    // its record, so creator and dept are copied first.
    for (int i = FList->topLevelItemCount() - 1; i >= 0; --i) {
        auto* row = static_cast<TRoomRow*>(FList->topLevelItem(i));
        if (row->Room->RoomID != RoomID)
            continue;
        creator = row->Room->CreateUser;
        dept = row->Room->Deptid;
        delete row;
    }
    // An open window for the deleted room is closed, and the server is told the user left, using
    // the creator and department read from the row.
    if (FindRoomForm(RoomID)) {
        ExitChatForm(RoomID);
        FClient.ExitRoom(RoomID, creator, dept);
    }
    // Only the user who asked for the deletion sees the success box.
    if (SameUserId(UserID, FClient.MeInfo().UserId))
        MessageBoxes().Information(QStringLiteral("删除房间成功！"), this);
}

// --- moderation -----------------------------------------------------------------------------

void TfrmChatMain::ForEachRow(int RoomID, const std::function<void(TRoomItem&)>& Change)
{
    // Every row whose ID matches is changed, so duplicate rows for one room all stay the same.
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        auto* row = static_cast<TRoomRow*>(FList->topLevelItem(i));
        if (row->Room->RoomID == RoomID)
            Change(*row->Room);
    }
}

void TfrmChatMain::OnKickUser(int RoomID, const QString& UserID)
{
    QString creator, dept;
    ForEachRow(RoomID, [&](TRoomItem& Room) {
        // The user ID ends in '|' and is appended as it comes, so "u0|" followed by "u1|" gives
        // "u0|u1|". That is why the own-ID check below appends '|' and ignores case.
        Room.BackList += UserID;
        creator = Room.CreateUser;
        dept = Room.Deptid;
    });
    TfrmChat* form = FindRoomForm(RoomID);
    if (!form)
        return;
    form->SetBackList(form->BackList() + UserID);
    if (UserID.compare(FClient.MeInfo().UserId + QLatin1Char('|'), Qt::CaseInsensitive) != 0)
        return;
    FHost.ShowHintNotice(MsgCaption::Warning,
                         RoomReminderHtml(QStringLiteral("您被请出了专家课堂【") +
                                          form->windowTitle() + QStringLiteral("】！")));
    // Without a list row, the creator and department needed to leave the room come from the window
    // itself.
    if (creator.isEmpty()) {
        creator = form->CreateUser();
        dept = form->Roomdeptid();
    }
    ExitChatForm(RoomID);
    FClient.ExitRoom(RoomID, creator, dept);
}

void TfrmChatMain::OnSetAssistant(int RoomID, const QString& UserID)
{
    // The row records always get the new assistant.
    ForEachRow(RoomID, [&](TRoomItem& Room) { Room.AssistantList += UserID; });
    const bool mine =
        UserID.compare(FClient.MeInfo().UserId + QLatin1Char('|'), Qt::CaseInsensitive) == 0;
    TfrmChat* form = FindRoomForm(RoomID);
    // Someone else's appointment goes straight into the open window's list.
    if (form && !mine) {
        form->SetAssistantList(form->AssistantList() + UserID);
        return;
    }
    if (!mine)
        return;
    // The open window keeps its list: the new rights come with entering the room again.
    const QString text =
        form ? QStringLiteral("您已经成为专家课堂【") + form->windowTitle() +
                   QStringLiteral("】的助理了！重新进入该房间即可使用助理权限！")
             : QStringLiteral("您已经成为专家课堂【") + RoomIDToRoomName(RoomID) +
                   QStringLiteral("】的助理了！");
    FHost.ShowHintNotice(QStringLiteral("温馨提醒"), RoomReminderHtml(text));
}

// --- list -----------------------------------------------------------------------------------

void TfrmChatMain::DoAddRoomItem(std::unique_ptr<TRoomItem> RoomItem)
{
    if (!RoomItem)
        return;
    // The reference stays valid after the move because the TRoomItem now lives on in row->Room.
    const TRoomItem& room = *RoomItem;
    auto* row = new TRoomRow(std::move(RoomItem));
    row->setText(RC_RoomID, QString::number(room.RoomID));
    row->setText(RC_NeedPwd, BoolToYesNo(room.NeedPwd));
    row->setText(RC_Name, room.RoomName);
    row->setText(RC_Creator, room.NickName);
    row->setText(RC_Online, BoolToYesNo(room.IsCreateUserOnline));
    row->setText(RC_Users, QString::number(room.UserCount));
    row->setText(RC_Visits, QString::number(room.PVisits));
    row->setText(RC_Belong, room.BelongName);
    row->setText(RC_Mark, room.Mark);
    // The icon index depends on the room and the local clock. It is also stored under Qt::UserRole
    // in the first column.
    const int icon = RoomIconIndex(room, LocalClockSeconds());
    row->setIcon(RC_RoomID, RoomIcon(icon));
    row->setData(RC_RoomID, Qt::UserRole, icon);
    FList->addTopLevelItem(row);
}

const TRoomItem* TfrmChatMain::RoomRecord(int Row) const
{
    // topLevelItem gives null for any row out of range, -1 included, so callers get null and
    // return.
    auto* row = static_cast<TRoomRow*>(FList->topLevelItem(Row));
    return row ? row->Room.get() : nullptr;
}

void TfrmChatMain::ClearRows()
{
    // Clearing the tree deletes each TRoomRow, and with it the room record it owns.
    FList->clear();
}

void TfrmChatMain::RefreshRoomUserCount(int RoomID, int UserCount, int PVisits)
{
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        auto* row = static_cast<TRoomRow*>(FList->topLevelItem(i));
        if (row->Room->RoomID != RoomID)
            continue;
        row->Room->UserCount = UserCount;
        row->setText(RC_Users, QString::number(UserCount));
        // The user count is always written, but visits only when a positive count was given.
        if (PVisits > 0)
            row->setText(RC_Visits, QString::number(PVisits));
    }
}

QString TfrmChatMain::RoomIDToRoomName(int RoomID) const
{
    // Matches the decimal ID against the text of the ID column, and returns an empty name when no
    // row matches.
    const QString id = QString::number(RoomID);
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = FList->topLevelItem(i);
        if (row->text(RC_RoomID).compare(id, Qt::CaseInsensitive) == 0)
            return row->text(RC_Name);
    }
    return {};
}

void TfrmChatMain::OnListContextMenu(const QPoint& Pos)
{
    // Enter, edit and delete need a selected current row. Create stays enabled, and OnConnect
    // decides whether it is visible.
    const bool selected = FList->currentItem() != nullptr && FList->currentItem()->isSelected();
    FMnEnterRoom->setEnabled(selected);
    FMnEditRoom->setEnabled(selected);
    FMnDelRoom->setEnabled(selected);
    FMenu->popup(FList->viewport()->mapToGlobal(Pos));
}

// --- entering and leaving -------------------------------------------------------------------

std::optional<QString> TfrmChatMain::AskPassword()
{
    // When FPasswordPrompt is set it replaces the dialog. std::nullopt means the user cancelled.
    if (FPasswordPrompt)
        return FPasswordPrompt(this);
    TfrmRoomPassword dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Password();
}

void TfrmChatMain::EnterRoomRow(int Row)
{
    const TRoomItem* record = RoomRecord(Row);
    if (!record)
        return;
    // The record is copied because the password dialog runs its own event loop, and an
    // OnDeleteRoom arriving meanwhile could delete the row and its record.
    const TRoomItem room = *record;
    const TRoomEntryPlan plan =
        PlanRoomEntry(FClient.MeInfo(), room, FindRoomForm(room.RoomID) != nullptr);
    QString password;
    switch (plan.Kind) {
    case TRoomEntryPlan::EK_None:
        return;
    case TRoomEntryPlan::EK_ActivateTab:
        ShowNewChatRoom(room);
        return;
    case TRoomEntryPlan::EK_Blacklisted:
        MessageBoxes().Error(QStringLiteral("您已经被加入该专家课堂的黑名单了！"), this,
                             MsgCaption::Hint);
        return;
    case TRoomEntryPlan::EK_AskPassword: {
        const std::optional<QString> typed = AskPassword();
        if (!typed)
            return;
        password = *typed;
        break;
    }
    case TRoomEntryPlan::EK_Enter:
        break;
    }
    // The box rights are asked for before the tab opens, so the reply finds the window through
    // FindRoomForm.
    if (plan.QueryBox)
        FClient.GetBox(room.RoomID, FClient.MeInfo().UserId);
    // The tab opens before the entry request is sent so that OnEnterRoom finds the window. A
    // refusal closes it again.
    ShowNewChatRoom(room);
    FClient.EnterRoom(room.Deptid, room.RoomID, room.CreateUser, password, room.Belong,
                      room.AssistantList);
}

int TfrmChatMain::ShowNewChatRoom(const TRoomItem& RoomItem)
{
    // A room already open is only brought to the front.
    if (TfrmChat* form = FindRoomForm(RoomItem.RoomID)) {
        FPages->setCurrentIndex(TabIndexOf(form));
        return TabIndexOf(form);
    }
    const TMeInfo& me = FClient.MeInfo();
    auto* form = new TfrmChat(FClient, FHost);
    // The properties are handed over in the order the window expects. SetRoomID also loads the
    // room's settings.
    form->SetMaxMembers(FMaxMembers);
    form->SetRoomName(RoomItem.RoomName);
    form->SetRoomID(RoomItem.RoomID);
    form->SetRoomdeptid(RoomItem.Deptid);
    form->SetCreateUser(RoomItem.CreateUser);
    form->SetNickName(RoomItem.NickName);
    form->SetBackList(RoomItem.BackList);
    form->SetAssistantList(RoomItem.AssistantList);
    form->SetIsCreateUserOnline(RoomItem.IsCreateUserOnline);
    const int index = FPages->addTab(form, RoomTabCaption(RoomItem.RoomName));
    // The tab data keeps the room ID alongside the tab.
    FPages->tabBar()->setTabData(index, RoomItem.RoomID);
    // The creator's id is the server's text: a tool tip that looks like HTML would render it.
    FPages->tabBar()->setTabToolTip(index, Qt::convertFromPlainText(RoomItem.CreateUser));
    FPages->setCurrentIndex(index);
    // Controls stay disabled until OnEnterRoom confirms this user's own entry.
    form->EnableAllControl(false);
    form->UpdateControl(me.UserType, RoomItem.CreateUser);
    form->SetRoomItem(RoomItem);
    // The box button is coloured for the room's creator and assistants and for service and
    // super-admin users.
    if (IsCreatorOrAssistant(RoomItem.CreateUser, RoomItem.AssistantList, me.UserId) ||
        me.UserType == UT_Service || me.UserType == UT_SuperAdmin)
        form->SetBoxButtonColor(BoxButtonColor);
    FChatRoomList.append(form);
    UpdateCloseButtons();
    return index;
}

TfrmChat* TfrmChatMain::FindRoomForm(int RoomID) const
{
    // Searches from the end and returns the last window with a matching ID.
    for (qsizetype i = FChatRoomList.size() - 1; i >= 0; --i)
        if (FChatRoomList[i]->RoomID() == RoomID)
            return FChatRoomList[i];
    return nullptr;
}

int TfrmChatMain::TabIndexOf(const TfrmChat* Form) const
{
    return FPages->indexOf(const_cast<TfrmChat*>(Form));
}

void TfrmChatMain::ExitChatForm(int RoomID)
{
    TfrmChat* form = FindRoomForm(RoomID);
    if (!form)
        return;
    // The window leaves FChatRoomList first, so events that arrive while its dialogs close or its
    // settings save no longer find it.
    FChatRoomList.removeOne(form);
    const int index = TabIndexOf(form);
    if (index >= 0) {
        // When the closing tab is current, the list tab is selected before the tab is removed.
        if (FPages->currentIndex() == index)
            FPages->setCurrentIndex(0);
        FPages->removeTab(index);
    }
    // A lost link can arrive while one of the window's dialogs runs its own event loop with
    // the window's code below it on the stack: the dialogs end now, the window once that loop
    // has returned.
    for (QDialog* dialog : form->findChildren<QDialog*>())
        dialog->reject();
    // Saved now, not when the window is deleted, so the room opened again at once finds them.
    QString error;
    // A failed save is only reported. The window closes either way.
    if (!form->SaveRoomConfig(&error))
        MessageBoxes().Warning(QStringLiteral("设置保存失败！") + error, this);
    form->hide();
    form->deleteLater();
    UpdateCloseButtons();
}

void TfrmChatMain::OnTabCloseRequested(int Index)
{
    // Index 0 is the room list, which can't be closed.
    if (Index <= 0)
        return;
    auto* form = qobject_cast<TfrmChat*>(FPages->widget(Index));
    if (!form)
        return;
    // The server is told before the window goes, while the window can still give its creator and
    // department.
    FClient.ExitRoom(form->RoomID(), form->CreateUser(), form->Roomdeptid());
    ExitChatForm(form->RoomID());
}

void TfrmChatMain::UpdateCloseButtons()
{
    QTabBar* bar = FPages->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // The close buttons show only on the current tab, and never on the list tab at index 0.
        const bool show = i > 0 && i == bar->currentIndex();
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = bar->tabButton(i, side))
                button->setVisible(show);
    }
}

void TfrmChatMain::OnCurrentTabChanged(int Index)
{
    if (Index >= 0)
        FPages->tabBar()->setTabTextColor(Index, QColor());
    UpdateCloseButtons();
}

// --- rendering ------------------------------------------------------------------------------

void TfrmChatMain::ChatRoomAddInfo(TInfoType InfoType, const TBaseInfoItem& InfoItem)
{
    TfrmChat* form = FindRoomForm(InfoItem.RoomID);
    if (!form)
        return;
    const TMeInfo& me = FClient.MeInfo();
    const TRoomViewer viewer{me.UserId, me.UserType};
    switch (InfoType) {
    case IT_PubMes:
    case IT_AloneMes: {
        // Names are escaped here. The content comes from callers that have already cleaned it.
        const QString name =
            RoomEntryName(InfoType, viewer, InfoItem, form->FindNickName(InfoItem.ToUser));
        form->WriteStrToWeb(InfoType,
                            FormatChatEntry(InfoItem.FromUserType, InfoItem.FromUserIBTeach,
                                            name.toHtmlEscaped(), InfoItem.FontString,
                                            InfoItem.Content, InfoItem.CreateDate.toHtmlEscaped()));
        break;
    }
    case IT_ZhiLin:
        form->WriteStrToWeb(IT_ZhiLin,
                            FormatChatEntry(InfoItem.FromUserType, false, {}, InfoItem.FontString,
                                            InfoItem.Content, InfoItem.CreateDate.toHtmlEscaped()));
        break;
    case IT_Notice:
        form->WriteStrToWeb(IT_Notice, InfoItem.Content);
        break;
    case IT_UserLogin:
        form->WriteStrToWeb(IT_UserLogin, RoomJoinLine(InfoItem.FromNickName));
        break;
    // A logout writes nothing, but RoomAnnounce is still asked whether to announce it.
    case IT_UserLogout:
        break;
    }
    const TRoomAnnounce announce =
        RoomAnnounce(InfoType, viewer, InfoItem, FHost.RoomSoundEnabled());
    if (announce.PlaySound) {
        const QString sound = RoomSoundFile(InfoType);
        // The sound plays only when its file exists and a player is set.
        if (QFileInfo::exists(sound) && FSoundPlayer)
            FSoundPlayer(sound);
    }
    if (announce.DrawAttention)
        DrawAttention(form);
}

void TfrmChatMain::DrawAttention(TfrmChat* Form)
{
    const int index = TabIndexOf(Form);
    // Only a tab other than the current one is marked. The main window flashes in either case.
    if (index >= 0 && index != FPages->currentIndex())
        FPages->tabBar()->setTabTextColor(index, palette().color(QPalette::Highlight));
    FHost.FlashMainWindow();
}

bool TfrmChatMain::TabHasAttention(int RoomID) const
{
    const TfrmChat* form = FindRoomForm(RoomID);
    const int index = form ? TabIndexOf(form) : -1;
    // A tab has attention when its text colour is valid and equals the palette's highlight colour,
    // the colour DrawAttention sets.
    return index >= 0 && FPages->tabBar()->tabTextColor(index).isValid() &&
           FPages->tabBar()->tabTextColor(index) == palette().color(QPalette::Highlight);
}

// --- shutting down --------------------------------------------------------------------------

void TfrmChatMain::DoEventOnDisConnect()
{
    // Unlike DoEventOnFree, no ExitRoom is sent. The loop ends because ExitChatForm takes each
    // window out of FChatRoomList.
    while (!FChatRoomList.isEmpty())
        ExitChatForm(FChatRoomList.last()->RoomID());
    ClearRows();
}

void TfrmChatMain::DoEventOnFree()
{
    // FFreed makes this run once even if it is called again, as the destructor does.
    if (FFreed)
        return;
    FFreed = true;
    // Every open room is left on the server first, and then all the windows are closed.
    for (TfrmChat* form : FChatRoomList)
        FClient.ExitRoom(form->RoomID(), form->CreateUser(), form->Roomdeptid());
    while (!FChatRoomList.isEmpty())
        ExitChatForm(FChatRoomList.last()->RoomID());
}
