#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The room window's side of the course plug-in's greeting. The plug-in connects to the local
// channel named after the room window and sends "3026 <wParam> <its window id>", as its window
// message would carry them; it is answered with "3026 0 0", which tells it the room window is there
// and it may show itself in the panel.
class TCoursePluginLink : public QObject
{
    Q_OBJECT

public:
    explicit TCoursePluginLink(QObject* Parent = nullptr);
    ~TCoursePluginLink() override;

    // False, with the reason in Error, when the channel cannot be opened; the plug-in then runs
    // without the greeting.
    bool Listen(const QString& ChannelName, QString* Error = nullptr);
    QString ChannelName() const;

Q_SIGNALS:
    // A plug-in greeted with its window id.
    void Greeted(quint64 PluginWinId);

private:
    void OnNewConnection();

    QLocalServer* FServer = nullptr;
};
