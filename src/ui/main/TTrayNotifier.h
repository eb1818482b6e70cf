#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The tray icon: unread talk and room messages as a count in its tip, a desktop notification
// for a talk message that arrives while the program is not in front, and a menu to show the
// main window or quit, which lets the main window close to the tray. Without a tray (many
// minimal desktops, the test display) it still counts, and notifies through Notify when one is
// set.
class TTrayNotifier : public QObject
{
    Q_OBJECT

public:
    using TNotify = std::function<void(const QString& Title, const QString& Text)>;

    explicit TTrayNotifier(QWidget& Main, TNotify Notify = {});

    // A talk message (its HTML) from someone else. Replayed history and messages read at once
    // (the program in front) neither count nor notify; the notification carries a plain line.
    void TalkMessage(const QString& From, const QString& Html, bool IsHistory, bool InFront);
    // A message shown in a room. It counts while the room's window is not the active one;
    // replayed history never does. Rooms are too busy for a notification each.
    void RoomMessage(int RoomID, bool IsHistory, bool RoomActive);
    // The user is looking again: the talk messages are read.
    void MarkRead();
    // The room's window came to the front or went.
    void RoomRead(int RoomID);

    int Unread() const;
    int UnreadInRoom(int RoomID) const;
    QString ToolTip() const;

    // Whether closing the main window only hides it: asked for, and a tray to come back from.
    bool HidesOnClose(bool CloseToTray) const;
    // Shows the main window again; the tray menu's "显示主窗口" and a click on the icon.
    void BringToFront();
    // What the tray menu's "退出" does.
    void SetOnQuit(std::function<void()> Quit) { FQuit = std::move(Quit); }
    void SetTrayAvailable(std::function<bool()> Available) { FTrayAvailable = std::move(Available); }
    QMenu* Menu() const { return FMenu; }

private:
    void Refresh();

    QWidget& FMain;
    TNotify FNotify;
    QSystemTrayIcon* FIcon = nullptr;
    QMenu* FMenu = nullptr;
    std::function<void()> FQuit;
    std::function<bool()> FTrayAvailable;
    int FTalkUnread = 0;
    std::map<int, int> FRoomUnread;
};
