#pragma once

#include <QObject>
#include <QTimer>

class TDevServer;

// A demo expert: posts a short market remark with a face into one room at a fixed pace, as
// the room's creator, so a demo room is never silent; every InstructionEvery-th post is a
// trading instruction with its machine-readable order code.
class TDevBot : public QObject
{
    Q_OBJECT

public:
    static constexpr int InstructionEvery = 4;

    TDevBot(TDevServer& Server, QString Deptid, int RoomID, int IntervalMs,
            QObject* Parent = nullptr);

    // False when the room or its creator is not in the data.
    bool IsValid() const;
    void PostOnce();

private:
    TDevServer& FServer;
    QString FDeptid;
    int FRoomID;
    int FNext = 0;
    int FPosted = 0;
    QTimer FTimer;
};
