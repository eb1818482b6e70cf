#pragma once

#include "cli/TCliOptions.h"
#include "core/TRoomItem.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTextStream>
#include <QTimer>
#include <memory>

class TVekAppClient;
struct TMeInfo;

// One run of quillon-cli: logs in, carries out the command on the service client and reports
// the outcome as an exit code. Every wait for the server is bounded by the timeout, and a
// link that ends midway ends the run with CE_LinkLost.
class TCliSession : public QObject
{
    Q_OBJECT

public:
    TCliSession(TCliOptions Options, QTextStream& Out, QTextStream& Err, QObject* Parent = nullptr);
    ~TCliSession() override;

    void Start();
    // Ends a tail run on request (an interrupt); other runs end by themselves.
    void Stop() { Finish(CE_Ok); }

Q_SIGNALS:
    void Finished(int ExitCode);

private:
    enum class TStage
    {
        LoggingIn,
        ListingRooms,
        Entering,
        Sending,
        Tailing,
        Done
    };

    void WireEvents();
    void WireRoomEvents();
    void WireTalkEvents();
    void OnLoginReply(int ErrorId);
    void OnContactList(const QString& FriendList);
    void OnRoomsListed();
    void EnterNext();
    void OnEntered(const TMeInfo* User, const TRoomItem& Room, bool IsOk, const QString& Info);
    void SendRoomMessage();
    void SendTalk(const QString& FriendList);
    const TRoomItem* FindRoom(const QString& Ref) const;
    bool IsMe(const QString& UserId) const;

    // Prints a line for the command's own results, and every line while tailing.
    void Print(const QJsonObject& Line, bool OwnResult = false);
    void ArmTimeout();
    void Finish(int ExitCode, const QString& Error = {});

    TCliOptions FOptions;
    QTextStream& FOut;
    QTextStream& FErr;
    std::unique_ptr<TVekAppClient> FClient;
    TStage FStage = TStage::LoggingIn;
    QList<TRoomItem> FRooms;
    QStringList FRoomsToEnter;
    TRoomItem FCurrentRoom;
    QString FSentContent;
    QTimer FTimeout;
    QTimer FRoomListSettle;
};
