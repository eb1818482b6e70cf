#pragma once

#include "core/ChatEnums.h"
#include "core/DataUnit.h"
#include "core/RecordJson.h"
#include "history/THistoryType.h"
#include "ui/rooms/TRoomComposer.h"
#include "ui/rooms/TRoomConfig.h"
#include "ui/rooms/TRoomMemberPane.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <vector>

class HtmlView;
class IRoomHost;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QSplitter;
class QTimer;
class RichHtmlView;
class TCardView;
class TRoomBoxPane;
class TfrmCreateZhiLin;
class TCoursePluginLink;
class TRoomMusic;
class TVekAppClient;

// One entered room: its chat areas, the message composer, the member list and the room notice.
// It lives borderless in a tab of the room hall, which routes the room's events to it.
class TfrmChat : public QWidget
{
    Q_OBJECT

public:
    TfrmChat(TVekAppClient& Client, IRoomHost& Host, QWidget* Parent = nullptr);
    ~TfrmChat() override;

    // --- room properties (the hall hands them over in this order) -----------------------
    int RoomID() const { return FRoomID; }
    void SetRoomID(int Value); // also loads the room's settings
    QString RoomName() const { return FRoomName; }
    void SetRoomName(const QString& Value);
    QString Roomdeptid() const { return FRoomdeptid; }
    void SetRoomdeptid(const QString& Value);
    QString CreateUser() const { return FCreateUser; }
    void SetCreateUser(const QString& Value) { FCreateUser = Value; }
    QString NickName() const { return FNickName; }
    void SetNickName(const QString& Value) { FNickName = Value; }
    QString BackList() const { return FBackList; }
    void SetBackList(const QString& Value) { FBackList = Value; }
    QString AssistantList() const { return FAssistantList; }
    void SetAssistantList(const QString& Value) { FAssistantList = Value; }
    bool IsCreateUserOnline() const { return FIsCreateUserOnline; }
    void SetIsCreateUserOnline(bool Value);
    const TRoomItem& RoomItem() const { return FRoomItem; }
    void SetRoomItem(const TRoomItem& Value); // starts the course plug-in in a course room

    // --- layout and state ---------------------------------------------------------------
    void UpdateControl(int AUserType, const QString& ACreateUser);
    void EnableAllControl(bool ABool);
    bool ControlsEnabled() const { return FControlsEnabled; }
    void IntWeb();
    void ShowZhuanJiaWeb();
    void SetBoxButtonColor(int Color);

    // --- content ------------------------------------------------------------------------
    void InsertImage(const TImageItem& ImageItem);
    void WriteStrToWeb(TInfoType InfoType, const QString& Str);
    void LoadCustomImage(const QString& vMd5FileName);
    QString FindNickName(const QString& AUserID) const;

    // --- members ------------------------------------------------------------------------
    void AddUserItem(const TMeInfo& UserInfo);
    void DeleteUserItem(const QString& UserID);
    // Replaces the list from the member list text; a list over MaxMembers() is cut.
    void SetUserInfoList(const QString& Json);
    int OnlineUserCount() const;
    int MaxMembers() const { return FMaxMembers; }
    void SetMaxMembers(int Value) { FMaxMembers = Value; }

    // --- settings -----------------------------------------------------------------------
    void LoadRoomConfig();
    // False with the reason in Error when the room's settings could not be written.
    bool SaveRoomConfig(QString* Error = nullptr);
    const TRoomConfig& Config() const { return FConfig; }

    // --- actions ------------------------------------------------------------------------
    void SendMessage();
    void SendRoomNotice();
    // Repeats a room message on the official account and, when authorised, the user's own.
    void PostMessageToWeibo(const QString& Text);
    void ChoosePicture();
    void SetSendKeyIsEnter(bool Value);
    void SetMesFont(const TChatFont& Font);

    // Parts a test or the hall needs to reach.
    HtmlView& WebPublic();
    HtmlView& WebAlone();
    HtmlView& WebZhilin();
    HtmlView& WebNotice();
    TCardView* WebZhuanJia() const;
    QPlainTextEdit* MmoMesContent() const { return FComposer->Memo(); }
    QPlainTextEdit* MmRoomNotice() const { return FMmRoomNotice; }
    QComboBox* CbbUserList() const { return FComposer->MemberBox(); }
    QComboBox* CmbItem() const { return FComposer->ColumnBox(); }
    QCheckBox* CbMesWeibo() const { return FComposer->WeiboBox(); }
    QListWidget* ListViewUser() const { return FMemberPane->List(); }
    // The user menu, its items set for the chosen row; false when the user gets no menu.
    bool PrepareUserMenu();
    QMenu* PpUser() const { return FMemberPane->Menu(); }
    void EditUserList(bool BackList);
    // "公共交流区", "私聊区域", "交易实验室": the room's local history.
    QMenu* HistoryMenu() const { return FHistoryMenu; }
    QGroupBox* UserListGroup() const { return FMemberPane; }
    QLabel* CreatorStateLabel() const { return FLblCreatorState; }
    QWidget* ConnectingPanel() const;
    bool IsStaffLayout() const { return FStaffLayout; }
    int ImageCount() const { return FImageList.size(); }
    // Whether the user subscribes to this room's expert box.
    bool InBox() const { return FInBox; }
    QString BoxEdate() const { return FBoxEdate; }
    // The server's answer about the user's box service for this room.
    void SetBox(bool InBox, const QString& EDate);
    // A box instruction (non-zero Flag) reaches this user as the teaser only.
    bool ShowsTeaserFor(int Flag) const;
    // "关联交易模型": received instructions go on to the capital-management model.
    bool TradeModelLinked() const;
    QCheckBox* ChkSpjy() const { return FChkSpjy; }
    QGroupBox* BoxGroup() const;
    QPushButton* BoxButton() const { return FBtnBox; }

    // --- trading instructions -------------------------------------------------------------
    void FormatInstruction();
    void ClearInstruction();
    void SendInstruction();
    void OpenBox();
    void ShowClassNotes();
    QPlainTextEdit* MmoZhiLin() const;
    QCheckBox* CbCmdWeibo() const;
    QString HeyueText() const { return HeyueStr; }
    void SetHeyueText(const QString& Value) { HeyueStr = Value; }

    // --- room music ---------------------------------------------------------------------
    TRoomMusic& Music() const { return *FMusic; }
    bool IsMusicReady() const;
    bool IsPlayMusic() const;
    // "无法播放" while the room's music cannot be played; cleared when a piece starts again.
    void ShowMusicFailed(bool Failed);
    QLabel* MusicStateLabel() const { return FLblMusicState; }
    QToolButton* MusicButton() const { return FComposer->MusicButton(); }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildUi();
    QWidget* BuildLeft();
    QWidget* BuildComposer();
    QWidget* BuildRight();
    QWidget* BuildBottomBar();
    void ApplyCreationRules();
    void ApplyConfigToMemos();
    void ChooseFont(QPlainTextEdit* Memo, TChatFont& Font, QToolButton* Caption);
    void ShowFacePicker();
    void ShowHistory(THistoryType Type);
    void OnUserContextMenu(const QPoint& GlobalPos);
    bool HasBoxRights() const;
    void PostInstructionToWeibo(const QString& Text);
    void UpdateUserGroupCaption();
    bool AddMemberRow(const TMeInfo& UserInfo);
    void OnPrivateTalk();
    void StartCoursePlugin();
    void LaunchCoursePlugin();
    bool IsCourseTeacher() const;
    bool SeesEveryone() const;
    const TMeInfo& Me() const;

    TVekAppClient& FClient;
    IRoomHost& FHost;

    int FRoomID = 0;
    QString FRoomName;
    QString FRoomdeptid;
    QString FCreateUser;
    QString FNickName;
    QString FAssistantList;
    QString FBackList;
    bool FIsCreateUserOnline = false;
    int FMaxMembers = DefaultMaxListEntries;
    TRoomItem FRoomItem;
    bool FInBox = false;
    QString FBoxEdate;
    std::unique_ptr<TRoomMusic> FMusic;
    QString HeyueStr;
    QList<TImageItem> FImageList; // GUI thread only: uploads report through the host
    TRoomConfig FConfig;
    bool FControlsEnabled = true;
    bool FStaffLayout = false;
    QString FCourseProgram; // the plug-in started for this room's course; empty when none

    QWidget* FContent = nullptr;
    TRoomComposer* FComposer = nullptr;
    TRoomMemberPane* FMemberPane = nullptr;
    QLabel* FConnecting = nullptr;
    QSplitter* FMainSplitter = nullptr;
    QSplitter* FLeftSplitter = nullptr;
    QSplitter* FRightSplitter = nullptr;
    QGroupBox* FGbPublic = nullptr;
    QGroupBox* FGbAlone = nullptr;
    TRoomBoxPane* FBoxPane = nullptr;
    QGroupBox* FGbZhuanJia = nullptr;
    QGroupBox* FGbNoticeEdit = nullptr;
    QGroupBox* FGbNotice = nullptr;
    QWidget* FLowerRight = nullptr;
    RichHtmlView* FWebPublic = nullptr;
    RichHtmlView* FWebAlone = nullptr;
    RichHtmlView* FWebZhilin = nullptr;
    RichHtmlView* FWebNotice = nullptr;
    TCardView* FWebZhuanJia = nullptr;
    QPlainTextEdit* FMmRoomNotice = nullptr;
    TfrmCreateZhiLin* FZhiLinDialog = nullptr; // made on first use, kept for its last values
    QCheckBox* FChkSpjy = nullptr;
    QPushButton* FBtnBox = nullptr;
    QLabel* FLblCreatorState = nullptr;
    QLabel* FLblMusicState = nullptr;
    QMenu* FHistoryMenu = nullptr;
    QTimer* FCoursePluginWait = nullptr; // running while an old plug-in is let go
    std::unique_ptr<TCoursePluginLink> FCoursePlugin;
};
