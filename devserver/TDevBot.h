#pragma once

#include <QObject>
#include <QTimer>

class TDevServer;

// A demo expert: posts a short market remark with a face into one room at a fixed pace, as
// the room's creator, so a demo room is never silent.
class TDevBot : public QObject
{
    Q_OBJECT

public:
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
    QTimer FTimer;
};
