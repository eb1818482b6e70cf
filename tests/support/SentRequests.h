#pragma once

#include "net/ProtocolData.h"
#include "net/TAnsiCodec.h"
#include "net/TVekAppClient.h"
#include "support/FakeMessageServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTest>
#include <gtest/gtest.h>

// Header only: the tests that use it link the client themselves; the shared support library
// stays below the client.
namespace quillon::test {

// What a client on a FakeMessageServer is told in its TVOption.ini.
inline QByteArray ClientOptions(const FakeMessageServer& Server)
{
    return QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\n").arg(Server.Port()).toUtf8();
}

struct TSent
{
    int Protocol;
    QJsonObject Data;
};

// The requests a client sent to a FakeMessageServer, in order. Each call returns those sent
// since the previous one, up to a heartbeat the client sends as a marker, so that an empty
// answer really means nothing was sent.
class SentRequests
{
public:
    explicit SentRequests(FakeMessageServer& Server) : FServer(Server) {}

    QList<TSent> Take(TVekAppClient& Client)
    {
        const qsizetype Before = FServer.Frames().size();
        Client.SendHeartbeat();
        QList<TSent> Sent;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<QByteArray> Frames = FServer.Frames();
                Sent.clear();
                for (qsizetype I = FConsumed; I < Frames.size(); ++I) {
                    int Protocol = 0, Version = 0;
                    QString Data;
                    UnpackProtocolData(FCodec.Decode(Frames[I]), Protocol, Data, Version);
                    if (Protocol == 10000 && I >= Before) {
                        FConsumed = I + 1;
                        return true;
                    }
                    Sent.append({Protocol, QJsonDocument::fromJson(Data.toUtf8()).object()});
                }
                return false;
            },
            30000));
        return Sent;
    }

    // Only those of one protocol.
    QList<QJsonObject> Take(TVekAppClient& Client, int Protocol)
    {
        QList<QJsonObject> Of;
        for (const TSent& S : Take(Client))
            if (S.Protocol == Protocol)
                Of.append(S.Data);
        return Of;
    }

private:
    FakeMessageServer& FServer;
    TAnsiCodec FCodec;
    qsizetype FConsumed = 0;
};

} // namespace quillon::test
