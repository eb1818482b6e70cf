#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One room of the schedule: a T_ChatRoom row. RoomID 0 is a row not yet written.
struct TScheduleRow
{
    int RoomID = 0;
    QString RoomName;
    QDateTime SDate;
    QDateTime EDate;
    QString UserID;
    QString CreateTime;
    QString Belong;
    QString RoomPwd;
    QString RoomMark;
    QString AssistantList;
    int PVisits = 0;

    bool operator==(const TScheduleRow&) const = default;
};

// The rooms' schedule as the schedule editor reads and writes it, one row per statement.
class TRoomScheduleStore
{
public:
    explicit TRoomScheduleStore(QSqlDatabase Db) : FDb(Db) {}

    QList<TScheduleRow> Rows(QString* Error) const;
    // Inserts a new row (its RoomID is filled in) or updates an existing one.
    bool Save(TScheduleRow& Row, QString* Error) const;
    bool Delete(int RoomID, QString* Error) const;

private:
    QSqlDatabase FDb;
};
