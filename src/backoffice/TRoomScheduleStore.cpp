/*
 * Reads, saves and deletes T_ChatRoom rows for the schedule editor, each operation as one
 * statement through TSqlStatement. Rows reads the whole table ordered by RoomID. Save inserts or
 * updates, and both paths bind the same ten values built by Values. A failed call leaves the row
 * unchanged and puts the database's message in Error.
 */
#include "backoffice/TRoomScheduleStore.h"

#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TSqlStatement.h"

namespace
{
// An invalid date-time is bound as a null value, so an unset start or end date is written as NULL.
QVariant DateValue(const QDateTime& Value) { return Value.isValid() ? QVariant(Value) : QVariant(); }

// The order here must match both the column list of Save's insert and the SET list of its update;
// RoomID is left out because the update binds it last.
QVariantList Values(const TScheduleRow& R)
{
    return {R.RoomName,        DateValue(R.SDate), DateValue(R.EDate), R.UserID,
            R.CreateTime,      R.Belong,           R.RoomPwd,          R.RoomMark,
            R.AssistantList,   R.PVisits};
}
} // namespace

QList<TScheduleRow> TRoomScheduleStore::Rows(QString* Error) const
{
    QList<TScheduleRow> Rows;
    QSqlQuery Query;
    const TSqlStatement Select(QStringLiteral(
        "SELECT RoomID, RoomName, SDate, EDate, UserID, CreateTime, Belong, RoomPwd, RoomMark, "
        "AssistantList, PVisits FROM T_ChatRoom ORDER BY RoomID"));
    // A failed select returns an empty list, and only Error tells that apart from an empty table.
    if (!Select.Exec(FDb, Query, Error))
        return Rows;
    // Columns are read by position, matching the select list; a NULL id or visit count converts to
    // 0.
    while (Query.next())
        Rows.append({Query.value(0).toInt(), Query.value(1).toString(), Query.value(2).toDateTime(),
                     Query.value(3).toDateTime(), Query.value(4).toString(), Query.value(5).toString(),
                     Query.value(6).toString(), Query.value(7).toString(), Query.value(8).toString(),
                     Query.value(9).toString(), Query.value(10).toInt()});
    return Rows;
}

bool TRoomScheduleStore::Save(TScheduleRow& Row, QString* Error) const
{
    if (Row.RoomID == 0) {
        bool Ok = false;
        const QStringList Columns = {QStringLiteral("RoomName"),      QStringLiteral("SDate"),
                                     QStringLiteral("EDate"),         QStringLiteral("UserID"),
                                     QStringLiteral("CreateTime"),    QStringLiteral("Belong"),
                                     QStringLiteral("RoomPwd"),       QStringLiteral("RoomMark"),
                                     QStringLiteral("AssistantList"), QStringLiteral("PVisits")};
        const QVariant Id = InsertReturning(EngineOf(FDb), QStringLiteral("T_ChatRoom"), Columns,
                                            Values(Row), QStringLiteral("RoomID"))
                                .Scalar(FDb, Error, &Ok);
        // The id is copied into the row only when the insert succeeded, so a failed insert leaves
        // RoomID at 0 and the next save tries an insert again.
        if (Ok)
            Row.RoomID = Id.toInt();
        return Ok;
    }
    QVariantList Bound = Values(Row);
    // Appended after the ten column values to fill the final WHERE RoomID = ? marker.
    Bound << Row.RoomID;
    QSqlQuery Query;
    return TSqlStatement(QStringLiteral("UPDATE T_ChatRoom SET RoomName = ?, SDate = ?, EDate = ?, "
                                        "UserID = ?, CreateTime = ?, Belong = ?, RoomPwd = ?, "
                                        "RoomMark = ?, AssistantList = ?, PVisits = ? WHERE RoomID = ?"),
                         Bound)
        .Exec(FDb, Query, Error);
}

bool TRoomScheduleStore::Delete(int RoomID, QString* Error) const
{
    QSqlQuery Query;
    return TSqlStatement(QStringLiteral("DELETE FROM T_ChatRoom WHERE RoomID = ?"), {RoomID})
        .Exec(FDb, Query, Error);
}
