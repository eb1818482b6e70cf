#pragma once

#include "core/TContentLimits.h"
#include "history/THistoryType.h"
#include "tools/TInfoPages.h"

#include <QString>
#include <functional>

class QWidget;
class TDataManage;
struct TMessageItem;
class TMusicPlay;
class TScreenCapture;
class TWeibo;

// What the room hall and its room windows need from the program that hosts them. The session
// implements it; tests use a fake. Every call is made on the GUI thread.
class IRoomHost
{
public:
    virtual ~IRoomHost() = default;

    // Activates the host's tab captioned Caption, or makes a new tab holding the window that
    // Create returns (the host owns it from then on).
    virtual void ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create) = 0;

    // Starts a background picture upload. AUploadType is the ordinal of the transfer kind
    // (room pictures use UT_RoomImg = 0); when the upload ends the host tells the server, which
    // then announces the picture to every member of the room.
    virtual void CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                                     const QString& ASaveName, const QString& AFileName) = 0;

    // Draws the user's attention to the host when it is not the active window.
    virtual void FlashMainWindow() = 0;

    // The logged-in user's history store; may be null before the first login.
    virtual TDataManage* DataManage() = 0;

    // The host's option "开启专家课堂声音提示".
    virtual bool RoomSoundEnabled() const = 0;

    // Comma-separated module tags the logged-in user may use.
    virtual QString ModuleList() const = 0;

    // Opens (or brings forward) the one-to-one talk window with UserID.
    virtual void ShowTalkForm(const QString& UserID) = 0;

    // The program's one screen capture, which takes the host off the screen when asked.
    virtual TScreenCapture* ScreenCapture() = 0;

    // The course plug-in program a room with a running course starts (Local.ini [Course]).
    virtual QString CoursePluginPath() const = 0;

    // Hands a trading instruction's hidden name=value text to the capital-management model,
    // titled with the room it came from.
    virtual void ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom) = 0;

    // Pages back through one view of a room's local history (modal).
    virtual void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                                 THistoryType HistoryType)
    {
        (void)DeptID, (void)RoomID, (void)FromUser, (void)HistoryType;
    }

    // Shows a room's page of the service's web site (class notes, the expert box) in a modal
    // window captioned Caption.
    virtual void ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption)
    {
        (void)Page, (void)RoomID, (void)Caption;
    }

    // A pop-up reminder: Html is ready to show.
    virtual void ShowHintNotice(const QString& Title, const QString& Html)
    {
        (void)Title, (void)Html;
    }

    // A room message was shown in its room (RoomActive: that room's window is the active one);
    // the host counts what waits unread.
    virtual void RoomMessageShown(const TMessageItem& Item, bool RoomActive)
    {
        (void)Item, (void)RoomActive;
    }

    // Bounds on received content (message size, entries a view keeps).
    virtual TContentLimits ContentLimits() const { return {}; }

    // The client's one room music player; none means rooms play no music.
    virtual TMusicPlay* MusicPlay() { return nullptr; }

    // The microblog accounts room posts are repeated to; none means they are not.
    virtual TWeibo* Weibo() { return nullptr; }
    // The service's public web site, which microblog posts link back to.
    virtual QString PublicWebAddress() const { return {}; }
};
