#pragma once

#include "core/ChatEnums.h"
#include "core/DataUnit.h"
#include "core/RecordJson.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class IRoomHost;
class QMenu;
class QAction;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmChat;
class TfrmRoomEdit;
class TVekAppClient;

// The room hall: the list of rooms the server offers and one tab per entered room. It handles
// every room event of the service client and routes it to the window of the room it names.
// The client must outlive the hall; the hall takes its room handlers back when it goes.
class TfrmChatMain : public QWidget
{
    Q_OBJECT

public:
    using TSoundPlayer = std::function<void(const QString& WaveFile)>;
    // Asks for a room's password; nothing when the user cancels.
    using TPasswordPrompt = std::function<std::optional<QString>(QWidget* Parent)>;

    // Subscribes to the client's room events and sends the connect request.
    TfrmChatMain(TVekAppClient& Client, IRoomHost& Host, QWidget* Parent = nullptr);
    ~TfrmChatMain() override;

    void SetSoundPlayer(TSoundPlayer Player) { FSoundPlayer = std::move(Player); }
    void SetPasswordPrompt(TPasswordPrompt Prompt) { FPasswordPrompt = std::move(Prompt); }
    // Most members a room window lists, handed to each window opened afterwards.
    void SetMaxMembers(int Value) { FMaxMembers = Value; }

    // --- operations other windows use ---------------------------------------------------
    void DoAddRoomItem(std::unique_ptr<TRoomItem> RoomItem);
    TfrmChat* FindRoomForm(int RoomID) const;
    int ShowNewChatRoom(const TRoomItem& RoomItem);
    void ExitChatForm(int RoomID);
    void RefreshRoomUserCount(int RoomID, int UserCount, int PVisits);
    QString RoomIDToRoomName(int RoomID) const;
    void ChatRoomAddInfo(TInfoType InfoType, const TBaseInfoItem& InfoItem);
    void DoEventOnDisConnect();
    void DoEventOnFree();

    // Enters the room of the list row (the menu item and a double click).
    void EnterRoomRow(int Row);

    // Room administration ("新建专家课堂", "编辑专家课堂", "删除专家课堂").
    void CreateRoom();
    void EditRoomRow(int Row);
    void DeleteRoomRow(int Row);
    // The server's answer to a room creation, as every client hears it.
    void CreateRoomResult(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo);
    TfrmRoomEdit* PendingCreate() const { return FPendingCreate.get(); }

    // Parts a test or the host needs to reach.
    QTreeWidget* ListViewChatList() const { return FList; }
    QTabWidget* PageControlChat() const { return FPages; }
    QMenu* PpMenuRoomList() const { return FMenu; }
    const TRoomItem* RoomRecord(int Row) const;
    QList<TfrmChat*> RoomForms() const { return FChatRoomList; }
    bool TabHasAttention(int RoomID) const;

private:
    void BuildUi();
    void SubscribeEvents();
    void UnsubscribeEvents();
    void OnConnect(bool IsOk);
    void OnEnterRoom(std::unique_ptr<TMeInfo> UserInfo, TRoomItem& RoomItem, bool IsOk,
                     const QString& Info);
    void OnExitRoom(int RoomID, int UserType, int UserCount, const QString& UserID);
    void OnRecMes(TMessageItem& Item);
    void OnRecCmd(TOrderItem& Item);
    void OnKickUser(int RoomID, const QString& UserID);
    void OnEditRoom(const TRoomItem* Room, const QString& ErrorInfo);
    void OnDeleteRoom(const QString& UserID, bool IsOk, int RoomID);
    void RunCreateDialog();
    void OnSetAssistant(int RoomID, const QString& UserID);
    void ForEachRow(int RoomID, const std::function<void(TRoomItem&)>& Change);
    void OnMusic(const TMusicItem& Item, bool IsReport);
    void OnListContextMenu(const QPoint& Pos);
    void OnTabCloseRequested(int Index);
    void OnCurrentTabChanged(int Index);
    void SetCreatorOnline(int RoomID, const QString& UserID, int UserType, bool Online);
    void DrawAttention(TfrmChat* Form);
    int TabIndexOf(const TfrmChat* Form) const;
    void UpdateCloseButtons();
    void ClearRows();
    std::optional<QString> AskPassword();

    TVekAppClient& FClient;
    IRoomHost& FHost;
    TSoundPlayer FSoundPlayer;
    TPasswordPrompt FPasswordPrompt;
    bool FFreed = false;
    int FMaxMembers = DefaultMaxListEntries;

    QTabWidget* FPages = nullptr;
    QWidget* FTsSystem = nullptr;
    QTreeWidget* FList = nullptr;
    QMenu* FMenu = nullptr;
    QAction* FMnEnterRoom = nullptr;
    QAction* FMnEditRoom = nullptr;
    QAction* FMnDelRoom = nullptr;
    QAction* FMnCreateRoom = nullptr;
    // Room windows in the order they were opened; GUI thread only, as every event arrives
    // there.
    QList<TfrmChat*> FChatRoomList;
    // A creation sent and not yet answered: shown again if the server refuses it.
    std::unique_ptr<TfrmRoomEdit> FPendingCreate;
};
