#pragma once

#include "core/json/TJsonReader.h"
#include "net/TAnsiCodec.h"
#include "net/TFrameBuffer.h"

#include <QList>
#include <QString>
#include <QTcpSocket>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace quillon::test {

// One received envelope with its inner object parsed.
class WireMessage
{
public:
    WireMessage(int Protocol, QString Data);
    WireMessage(const WireMessage& Other) : WireMessage(Other.Protocol, Other.Data) {}

    int Protocol;
    QString Data;

    QString Str(QStringView Key) const { return Root().GetString(Key); }
    int Int(QStringView Key) const { return Root().GetInt(Key); }
    bool Bool(QStringView Key) const { return Root().GetBool(Key); }
    TJsonValue Root() const { return FDoc->Root(); }

private:
    std::shared_ptr<TJsonDocument> FDoc;
};

// A bare protocol speaker for driving the loopback server byte by byte: it frames and
// encodes exactly like the client but makes no decisions of its own.
class WireClient
{
public:
    explicit WireClient(quint16 Port);

    bool Connect(int TimeoutMs = 10000);
    bool IsConnected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
    void Send(int Protocol, const QString& Inner, int Version = 48);
    void SendRaw(const QByteArray& Bytes);
    // Logs in and returns the errorid of the reply (-1 when none came).
    int Login(const QString& UserId, const QString& Password = QStringLiteral("demo123"));
    // Registers with the room service and enters a room; true when the entry was accepted.
    bool Enter(int RoomID, const QString& Deptid = QStringLiteral("D01"),
               const QString& Password = {});

    // Takes the oldest received message with that number, waiting for it if needed.
    std::optional<WireMessage> WaitFor(int Protocol, int TimeoutMs = 10000);
    // Waits QuietMs and reports whether no message with that number arrived meanwhile.
    bool Hears(int Protocol, int QuietMs = 500);
    bool WaitClosed(int TimeoutMs = 10000);
    void Discard() { FReceived.clear(); }

    // Inner object text from key/value pairs; values are written as string, int or bool.
    static QString Obj(std::initializer_list<std::pair<QString, QVariant>> Members);

private:
    void Read();

    quint16 FPort;
    QTcpSocket FSocket;
    TFrameBuffer FFrames;
    TAnsiCodec FCodec;
    QList<WireMessage> FReceived;
};

} // namespace quillon::test
