#pragma once

#include "net/TAnsiCodec.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

class TDevServer;

// A demo expert: posts a short market remark with a face into one room at a fixed pace, as
// the room's creator, so a demo room is never silent; every InstructionEvery-th post is a
// trading instruction with its machine-readable order code.
//
// The expert is also on line as a real session of the server: the bot logs in over loopback
// and enters the room, so presence, the room's member list and the room list's "online" flag
// agree with the posts. A person logging in as the same expert takes the account over (the
// server closes the bot's session); the bot then pauses and comes back once the account is
// free again.
class TDevBot : public QObject
{
    Q_OBJECT

public:
    static constexpr int InstructionEvery = 4;
    // Every BoxMessageEvery-th post also comes with a box message (notice type 5) to the room.
    static constexpr int BoxMessageEvery = 7;

    // Opens the session at once when the server already listens.
    TDevBot(TDevServer& Server, QString Deptid, int RoomID, int IntervalMs,
            QObject* Parent = nullptr);
    ~TDevBot() override;

    // False when the room or its creator is not in the data.
    bool IsValid() const;
    // Whether the bot's own session is connected (logged in and entered soon after).
    bool HasSession() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
    void PostOnce();

private:
    void Tick();
    void OpenSession();
    void Send(int Protocol, const QString& Inner);

    TDevServer& FServer;
    QString FDeptid;
    int FRoomID;
    int FNext = 0;
    int FPosted = 0;
    QTimer FTimer;
    QTcpSocket FSocket;
    TAnsiCodec FCodec;
};
