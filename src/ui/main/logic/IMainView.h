#pragma once

#include "history/THistoryType.h"
#include "tools/TInfoPages.h"
#include "ui/main/logic/TMenuCommand.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TScreenCapture;
struct TContactMove;
struct TMessageItem;
struct TPhoneMesItem;
struct TRoomItem;

// What the session needs drawn or asked of the user. The main window implements it; the session
// reaches windows only through this, so the dependency runs from the window to the session.
// Every call is made on the GUI thread.
class IMainView
{
public:
    virtual ~IMainView() = default;

    // The window side of the room and talk hosts (see IRoomHost, ITalkHost).
    virtual void ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create) = 0;
    virtual void FlashMainWindow() = 0;
    virtual void ShowTalkForm(const QString& UserID) = 0;
    virtual void RemoveTalkForm(QWidget* TalkForm) = 0;
    virtual QWidget* ShowFileShareForm(const QString& UserID) = 0;
    virtual TScreenCapture* ScreenCapture() = 0;
    virtual void ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom) = 0;
    virtual void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                                 THistoryType HistoryType) = 0;
    virtual void ShowTalkHistory(const QString& UserID) = 0;
    virtual void ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption) = 0;
    virtual void ShowHintNotice(const QString& Title, const QString& Html) = 0;
    // Another user's room message was shown; the view counts it until it is read.
    virtual void RoomMessageUnread(int RoomID, bool IsHistory, bool RoomActive) = 0;

    // The user's switches, as the menus show them (room sounds, one-to-one sounds, presence
    // reminders ...).
    virtual bool OptionChecked(TMenuCommand Switch) const = 0;
    virtual bool LoginFormOpen() const = 0;

    // The client's events, once the session has done its own part.
    virtual void LoginReplied(int ErrorId) = 0;
    virtual void ContactListArrived(const QString& FriendList) = 0;
    virtual void ContactMoved(const QString& UserID, const TContactMove& Move) = 0;
    // The model's captions follow a contact's new state.
    virtual void PresenceChanged(const QString& UserID) = 0;
    virtual void ShowPresenceNotice(const QString& Title, const QString& Html) = 0;
    virtual void LinkLost() = 0;
    // The client is already disconnected.
    virtual void ForcedOffline(const QString& Reason) = 0;
    // Received is as the server sent it, not yet cleaned.
    virtual void NoticeReceived(int RoomID, int NoticeType, const QString& Received) = 0;
    // The account's balance or level changed.
    virtual void AccountChanged() = 0;
    // Item.Content is ready to show; FromMe: the user's own message from another login.
    virtual void TalkMessageArrived(const TMessageItem& Item, bool FromMe) = 0;
    virtual void TalkPictureStored(const QString& UserID, const QString& MD5FileName) = 0;
    virtual void PhoneMessageResult(const TPhoneMesItem& Item) = 0;
    virtual void PhoneReplyArrived(const TPhoneMesItem& Item) = 0;
    virtual void RoomCreated(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo) = 0;
};
