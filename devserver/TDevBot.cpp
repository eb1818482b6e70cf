/*
 * Drives a demo expert that keeps its own loopback TCP session on the server and posts into one
 * room on a timer. The constructor wires the socket: on connect it reports its local port to the
 * server, logs in with the room creator's user ID and password and enters the room; on disconnect
 * it sets that port back to 0. Each tick posts when the socket is connected and otherwise tries to
 * connect again. Posts go straight through the server's room service, not over the socket.
 */
#include "devserver/TDevBot.h"

#include "core/json/TJsonWriter.h"
#include "devserver/TDevRoomService.h"
#include "devserver/TDevServer.h"
#include "net/ProtocolData.h"
#include "net/ProtocolNumbers.h"
#include "net/TFrameBuffer.h"

#include <array>

namespace {

// Posted in order through FNext, which moves on only when a remark is actually posted.
const std::array<QString, 6> Remarks = {
    QStringLiteral("早盘黄金震荡偏强，关注1950一线支撑。[face:01.gif]"),
    QStringLiteral("白银跟随黄金反弹，短线不宜追高。[face:14.gif]"),
    QStringLiteral("原油库存数据今晚公布，注意控制仓位。[face:21.gif]"),
    QStringLiteral("螺纹钢夜盘放量，多单可适当止盈。[face:05.gif]"),
    QStringLiteral("大家有问题可以在课堂里提问，我会逐一解答。[face:32.gif]"),
    QStringLiteral("记住：止损是交易的第一原则！[face:100.gif]"),
};

// Passed as the font argument with every bot post and instruction.
const QString BotFont = QStringLiteral(
    R"({"name":"宋体","size":12,"color":128,"bold":false,"italic":false,"underline":false})");

} // namespace

TDevBot::TDevBot(TDevServer& Server, QString Deptid, int RoomID, int IntervalMs, QObject* Parent)
    : QObject(Parent), FServer(Server), FDeptid(std::move(Deptid)), FRoomID(RoomID),
      FCodec(Server.CodePage())
{
    // The timer is only started below, when the room and its creator exist.
    FTimer.setInterval(IntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TDevBot::Tick);
    // What the server relays to the expert is of no use to the bot; reading it keeps the
    // socket's buffer from growing.
    connect(&FSocket, &QTcpSocket::readyRead, this, [this] { FSocket.readAll(); });
    // Login and room entry are written back to back as soon as the connection opens, login first,
    // without waiting for a reply.
    connect(&FSocket, &QTcpSocket::connected, this, [this] {
        FServer.SetStandInPort(FSocket.localPort());
        const TDevAccount* Expert =
            FServer.Data().FindAccount(FServer.Data().FindRoom(FDeptid, FRoomID)->CreateUser);
        TJsonWriter Login;
        Login.BeginObject()
            .AddString(u"userid", Expert->UserId)
            .AddString(u"userpwd", Expert->Password)
            .EndObject();
        Send(PN_Login, Login.Text());
        TJsonWriter Enter;
        Enter.BeginObject()
            .AddString(u"deptid", FDeptid)
            .AddInt(u"roomid", FRoomID)
            .AddString(u"roompwd", QString())
            .EndObject();
        Send(PN_EnterRoom, Enter.Text());
    });
    connect(&FSocket, &QTcpSocket::disconnected, this, [this] { FServer.SetStandInPort(0); });
    // An invalid bot never starts its timer, so it never connects or posts.
    if (IsValid()) {
        FTimer.start();
        OpenSession();
    }
}

TDevBot::~TDevBot()
{
    FSocket.abort();
}

bool TDevBot::IsValid() const
{
    const TDevRoom* Room = FServer.Data().FindRoom(FDeptid, FRoomID);
    return Room && FServer.Data().FindAccount(Room->CreateUser);
}

void TDevBot::OpenSession()
{
    const TDevRoom* Room = FServer.Data().FindRoom(FDeptid, FRoomID);
    // Gives up for now when the server is not listening, a connection is already under way, or the
    // creator is on line elsewhere; the next Tick tries again.
    if (FServer.Port() == 0 || FSocket.state() != QAbstractSocket::UnconnectedState ||
        FServer.IsOnline(Room->CreateUser))
        return;
    QHostAddress Address = FServer.Address();
    // A wildcard listen address cannot be connected to, so loopback is used instead.
    if (Address == QHostAddress(QHostAddress::Any) ||
        Address == QHostAddress(QHostAddress::AnyIPv4) ||
        Address == QHostAddress(QHostAddress::AnyIPv6))
        Address = QHostAddress(QHostAddress::LocalHost);
    FSocket.connectToHost(Address, FServer.Port());
}

void TDevBot::Send(int Protocol, const QString& Inner)
{
    FSocket.write(MakeFrame(FCodec.Encode(PackProtocolData(Protocol, Inner))));
}

void TDevBot::Tick()
{
    if (HasSession()) {
        PostOnce();
        return;
    }
    OpenSession();
}

void TDevBot::PostOnce()
{
    TDevRoom* Room = FServer.Data().FindRoom(FDeptid, FRoomID);
    const TDevAccount* Expert = Room ? FServer.Data().FindAccount(Room->CreateUser) : nullptr;
    if (!Expert)
        return;
    // FPosted is raised before both tests, so the first post is 1: posts 7 and 14 add a box
    // notice, posts 4 and 8 are instructions, and post 28 is both.
    if (++FPosted % BoxMessageEvery == 0)
        FServer.Rooms().PushNotice(
            5, Room->RoomID,
            QStringLiteral("【百宝箱更新】<b>*黄金2406 1950附近做多，止损1938*</b> 订阅后可见完整内容"));
    if (FPosted % InstructionEvery == 0) {
        FServer.Rooms().PostInstruction(
            *Room, *Expert,
            QStringLiteral("黄金,合约:2406,仓位:30%,进场点:1950,止损点:1938,多头,开仓"), BotFont,
            QStringLiteral("交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,仓位=30,"
                           "进场点=1950,止损点=1938,开仓"),
            QStringLiteral("贵金属"));
        // The instruction takes the remark's place, so FNext stays put and the next remark
        // continues the cycle.
        return;
    }
    FServer.Rooms().PostMessage(*Room, *Expert, Remarks[FNext], BotFont);
    FNext = (FNext + 1) % int(Remarks.size());
}
