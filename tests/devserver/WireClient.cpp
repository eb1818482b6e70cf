/*
 * Implements the test's protocol speaker. Send packs the inner JSON into an envelope, encodes it
 * with TAnsiCodec and frames it. On readyRead, bytes go into the frame buffer, and each complete
 * frame is decoded and unpacked into a WireMessage queued in FReceived. WaitFor and Hears spin the
 * Qt event loop through QTest, so reading happens while they wait. WaitFor removes the message it
 * returns, while Hears leaves the queue as it is.
 */
#include "WireClient.h"

#include "core/json/TJsonWriter.h"
#include "net/ProtocolData.h"
#include "net/ProtocolNumbers.h"

#include <QTest>

namespace quillon::test {

WireMessage::WireMessage(int Protocol, QString Data)
    : Protocol(Protocol), Data(std::move(Data)), FDoc(std::make_shared<TJsonDocument>())
{
    // The Data parameter has already been moved into the member, so the member must be parsed, not
    // the moved-from argument.
    FDoc->Parse(this->Data);
}

WireClient::WireClient(quint16 Port) : FPort(Port)
{
    // Using the socket as the connection's context ties the lambda's life to FSocket.
    QObject::connect(&FSocket, &QTcpSocket::readyRead, &FSocket, [this] { Read(); });
}

bool WireClient::Connect(int TimeoutMs)
{
    FSocket.connectToHost(QHostAddress::LocalHost, FPort);
    // qWaitFor processes events so the connect can complete; it returns false on timeout.
    return QTest::qWaitFor([this] { return IsConnected(); }, TimeoutMs);
}

void WireClient::Send(int Protocol, const QString& Inner, int Version)
{
    QString Envelope = PackProtocolData(Protocol, Inner);
    // The version is changed by plain text replacement, which works only while the packed envelope
    // contains that exact token.
    if (Version != ProtocolVersion)
        Envelope.replace(QStringLiteral("\"version\":48"),
                         QStringLiteral("\"version\":%1").arg(Version));
    SendRaw(MakeFrame(FCodec.Encode(Envelope)));
}

void WireClient::SendRaw(const QByteArray& Bytes)
{
    FSocket.write(Bytes);
    FSocket.flush();
}

int WireClient::Login(const QString& UserId, const QString& Password)
{
    Send(PN_Login, Obj({{"userid", UserId}, {"userpwd", Password}}));
    const auto Reply = WaitFor(PN_Login);
    // With no reply before WaitFor's default timeout, the result is -1.
    return Reply ? Reply->Int(u"errorid") : -1;
}

bool WireClient::Enter(int RoomID, const QString& Deptid, const QString& Password)
{
    Send(PN_EnterRoom, Obj({{"deptid", Deptid}, {"roomid", RoomID}, {"roompwd", Password}}));
    const auto Reply = WaitFor(PN_EnterRoom);
    return Reply && Reply->Bool(u"ok");
}

std::optional<WireMessage> WireClient::WaitFor(int Protocol, int TimeoutMs)
{
    // Scanning from the front returns the oldest match, and messages with other numbers stay
    // queued.
    const auto Find = [this, Protocol] {
        for (qsizetype I = 0; I < FReceived.size(); ++I)
            if (FReceived[I].Protocol == Protocol)
                return I;
        return qsizetype(-1);
    };
    if (!QTest::qWaitFor([&] { return Find() >= 0; }, TimeoutMs))
        return std::nullopt;
    // The index is found again because the wait's lambda does not keep it.
    return FReceived.takeAt(Find());
}

bool WireClient::Hears(int Protocol, int QuietMs)
{
    // Always waits the full QuietMs, then reports whether any queued message has that number,
    // counting ones received before the call, and removes none.
    QTest::qWait(QuietMs);
    for (const WireMessage& M : FReceived)
        if (M.Protocol == Protocol)
            return true;
    return false;
}

bool WireClient::WaitClosed(int TimeoutMs)
{
    return QTest::qWaitFor([this] { return FSocket.state() == QAbstractSocket::UnconnectedState; },
                           TimeoutMs);
}

QString WireClient::Obj(std::initializer_list<std::pair<QString, QVariant>> Members)
{
    TJsonWriter W;
    W.BeginObject();
    for (const auto& [Key, Value] : Members) {
        // Bool is tested first; int and long long are written as numbers, and anything else,
        // string literals included, goes through toString.
        if (Value.typeId() == QMetaType::Bool)
            W.AddBool(Key, Value.toBool());
        else if (Value.typeId() == QMetaType::Int || Value.typeId() == QMetaType::LongLong)
            W.AddInt(Key, Value.toLongLong());
        else
            W.AddString(Key, Value.toString());
    }
    W.EndObject();
    return W.TakeText();
}

void WireClient::Read()
{
    QList<QByteArray> Frames;
    // FFrames keeps a partial frame between reads and hands back only complete ones. A frame that
    // fails to unpack is dropped without a trace.
    FFrames.Append(FSocket.readAll(), Frames);
    for (const QByteArray& Frame : Frames) {
        int Protocol = 0;
        int Version = 0;
        QString Data;
        if (UnpackProtocolData(FCodec.Decode(Frame), Protocol, Data, Version))
            FReceived.append(WireMessage(Protocol, Data));
    }
}

} // namespace quillon::test
