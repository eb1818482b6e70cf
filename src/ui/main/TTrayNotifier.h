#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QWidget;

// The tray icon: unread talk messages as a count in its tip, and a desktop notification for a
// talk message that arrives while the program is not in front. Without a tray (many minimal
// desktops, the test display) it still counts, and notifies through Notify when one is set.
class TTrayNotifier : public QObject
{
    Q_OBJECT

public:
    using TNotify = std::function<void(const QString& Title, const QString& Text)>;

    explicit TTrayNotifier(QWidget& Main, TNotify Notify = {});

    // A talk message (its HTML) from someone else. Replayed history and messages read at once
    // (the program in front) neither count nor notify; the notification carries a plain line.
    void TalkMessage(const QString& From, const QString& Html, bool IsHistory, bool InFront);
    // The user is looking again.
    void MarkRead();

    int Unread() const { return FUnread; }
    QString ToolTip() const;

private:
    void Refresh();
    void BringToFront();

    QWidget& FMain;
    TNotify FNotify;
    QSystemTrayIcon* FIcon = nullptr;
    int FUnread = 0;
};
