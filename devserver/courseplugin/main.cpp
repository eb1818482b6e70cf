// The demo's course plug-in. It is started with the parameter text the room window builds
// (host|port|user|nickname|teacher flag|panel id|room-window id), greets the room window over
// the local channel named after the room-window id and, once answered, shows a window saying
// the course is running. It ends when the room window goes away (the channel closes) or when
// it is ended by name.

#include "ui/rooms/logic/CoursePluginRules.h"

#include <QApplication>
#include <QLabel>
#include <QLocalSocket>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int GreetingMessage = 3026;
constexpr int ParamCount = 7;

struct TParams
{
    QString UserID;
    QString NickName;
    bool IsTeacher = false;
    quint64 RoomWinId = 0;
};

bool ParseParams(const QStringList& Args, TParams& Params)
{
    const QStringList Parts = Args.value(1).split(QLatin1Char('|'));
    if (Parts.size() != ParamCount)
        return false;
    bool Ok = false;
    Params.UserID = Parts[2];
    Params.NickName = Parts[3];
    Params.IsTeacher = Parts[4] == QLatin1String("-1");
    Params.RoomWinId = Parts[6].toULongLong(&Ok);
    return Ok;
}

QWidget* MakeWindow(const TParams& Params)
{
    auto* Window = new QWidget;
    Window->setWindowTitle(QStringLiteral("语音屏幕教学"));
    auto* Layout = new QVBoxLayout(Window);
    // Plain text: the nickname comes from the server.
    auto* Running = new QLabel(QStringLiteral("课程正在进行中"));
    Running->setTextFormat(Qt::PlainText);
    QFont Big = Running->font();
    Big.setPointSize(Big.pointSize() + 4);
    Running->setFont(Big);
    auto* Who = new QLabel(
        (Params.IsTeacher ? QStringLiteral("主讲：") : QStringLiteral("听课：")) + Params.NickName);
    Who->setTextFormat(Qt::PlainText);
    Layout->addWidget(Running);
    Layout->addWidget(Who);
    Window->resize(320, 120);
    return Window;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    TParams Params;
    if (!ParseParams(App.arguments(), Params)) {
        QTextStream(stderr) << "usage: quillon-course-demo "
                               "'host|port|user|nickname|teacher|panel id|room-window id'\n";
        return 2;
    }
    QWidget* Window = MakeWindow(Params);
    QLocalSocket Channel;
    QObject::connect(&Channel, &QLocalSocket::connected, [&] {
        Channel.write(QByteArray::number(GreetingMessage) + " 0 " +
                      QByteArray::number(quint64(Window->winId())) + '\n');
    });
    QObject::connect(&Channel, &QLocalSocket::readyRead, [&] {
        while (Channel.canReadLine())
            if (Channel.readLine().trimmed().split(' ').value(0).toInt() == GreetingMessage)
                Window->show();
    });
    QObject::connect(&Channel, &QLocalSocket::disconnected, &App, &QApplication::quit);
    // Without the channel the room window runs without the greeting; the plug-in still shows.
    QObject::connect(&Channel, &QLocalSocket::errorOccurred, Window,
                     [Window](QLocalSocket::LocalSocketError Error) {
                         if (Error == QLocalSocket::ServerNotFoundError ||
                             Error == QLocalSocket::ConnectionRefusedError)
                             Window->show();
                     });
    Channel.connectToServer(CoursePluginChannelName(Params.RoomWinId));
    const int Result = App.exec();
    delete Window;
    return Result;
}
