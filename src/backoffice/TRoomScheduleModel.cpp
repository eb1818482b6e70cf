/*
 * Holds room schedule rows for an editable Qt table and tracks which rows still need writing. Each
 * entry carries a key that no later row reuses, a revision raised on every edit, and a dirty flag.
 * The caller queues rows with QueueWrite, takes snapshots one at a time from NextWrite, writes
 * them and reports back through Saved. Keys rather than indexes tie a snapshot to its row, so rows
 * appended or removed in between do not misplace a result.
 */
#include "backoffice/TRoomScheduleModel.h"

namespace {
// Captions indexed by column number; their order must match the column constants up to
// ColumnCount.
const char* const Titles[] = {"互动区ID", "互动区名称", "课程开始时间", "课程结束时间",
                              "老师ID",   "创建日期",   "所属机构",     "密码",
                              "描述",     "助理",       "人气"};
const QString Mask = QStringLiteral("******");

QVariant Field(const TScheduleRow& R, int Column)
{
    switch (Column) {
    case TRoomScheduleModel::ColRoomID:
        // A RoomID of 0 shows as empty.
        return R.RoomID ? QVariant(R.RoomID) : QVariant();
    case TRoomScheduleModel::ColRoomName:
        return R.RoomName;
    case TRoomScheduleModel::ColSDate:
        return R.SDate;
    case TRoomScheduleModel::ColEDate:
        return R.EDate;
    case TRoomScheduleModel::ColUserID:
        return R.UserID;
    case TRoomScheduleModel::ColCreateTime:
        return R.CreateTime;
    case TRoomScheduleModel::ColBelong:
        return R.Belong;
    case TRoomScheduleModel::ColRoomPwd:
        return R.RoomPwd;
    case TRoomScheduleModel::ColRoomMark:
        return R.RoomMark;
    case TRoomScheduleModel::ColAssistantList:
        return R.AssistantList;
    case TRoomScheduleModel::ColPVisits:
        return R.PVisits;
    }
    return {};
}

void SetField(TScheduleRow& R, int Column, const QVariant& V)
{
    // RoomID has no case here; it changes only through Saved.
    switch (Column) {
    case TRoomScheduleModel::ColRoomName:
        R.RoomName = V.toString();
        break;
    case TRoomScheduleModel::ColSDate:
        R.SDate = V.toDateTime();
        break;
    case TRoomScheduleModel::ColEDate:
        R.EDate = V.toDateTime();
        break;
    case TRoomScheduleModel::ColUserID:
        R.UserID = V.toString();
        break;
    case TRoomScheduleModel::ColCreateTime:
        R.CreateTime = V.toString();
        break;
    case TRoomScheduleModel::ColBelong:
        R.Belong = V.toString();
        break;
    case TRoomScheduleModel::ColRoomPwd:
        R.RoomPwd = V.toString();
        break;
    case TRoomScheduleModel::ColRoomMark:
        R.RoomMark = V.toString();
        break;
    case TRoomScheduleModel::ColAssistantList:
        R.AssistantList = V.toString();
        break;
    case TRoomScheduleModel::ColPVisits:
        R.PVisits = V.toInt();
        break;
    }
}
} // namespace

TRoomScheduleModel::TRoomScheduleModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TRoomScheduleModel::SetRows(const QList<TScheduleRow>& Rows)
{
    beginResetModel();
    FRows.clear();
    FQueued.clear();
    // Loaded rows start clean with fresh keys. The queue is emptied because its keys belong to the
    // old rows.
    for (const TScheduleRow& R : Rows)
        FRows.append({++FLastKey, R, false, 0, 0});
    endResetModel();
}

int TRoomScheduleModel::AppendRow()
{
    const int Index = int(FRows.size());
    beginInsertRows({}, Index, Index);
    // A new row starts dirty before any edit, so QueueWrite accepts it at once.
    FRows.append({++FLastKey, TScheduleRow{}, true, 0, 0});
    endInsertRows();
    return Index;
}

bool TRoomScheduleModel::IsDirty(int Row) const
{
    return Row >= 0 && Row < FRows.size() && FRows.at(Row).Dirty;
}

std::optional<TRoomScheduleModel::TPending> TRoomScheduleModel::Pending(int Row) const
{
    if (!IsDirty(Row))
        return std::nullopt;
    const TEntry& E = FRows.at(Row);
    // A copy of the row's data, with the key and revision that Saved later compares.
    return TPending{E.Key, E.Revision, E.Data};
}

void TRoomScheduleModel::QueueWrite(int Row)
{
    if (!IsDirty(Row))
        return;
    TEntry& E = FRows[Row];
    // LeftAt records the revision at queueing time; a key already in the queue keeps its place.
    E.LeftAt = E.Revision;
    if (!FQueued.contains(E.Key))
        FQueued.append(E.Key);
}

std::optional<TRoomScheduleModel::TPending> TRoomScheduleModel::NextWrite()
{
    // The front entry is returned without being removed, so calling again before Saved gives the
    // same row. Keys of removed or already clean rows are dropped on the way.
    while (!FQueued.isEmpty()) {
        if (std::optional<TPending> Next = Pending(RowOfKey(FQueued.first())))
            return Next;
        FQueued.removeFirst();
    }
    return std::nullopt;
}

void TRoomScheduleModel::Saved(const TPending& Written, int RoomID)
{
    const int Row = RowOfKey(Written.Key);
    // The row was removed while its write was under way; only its queue entry goes.
    if (Row < 0) {
        FQueued.removeOne(Written.Key);
        return;
    }
    TEntry& E = FRows[Row];
    // A new row's id comes from the insert; without it the next write would insert again.
    E.Data.RoomID = RoomID;
    // Example: a snapshot at revision 2 is written while an edit raises the row to 3, so the row
    // stays dirty. If the row was queued again after that edit, LeftAt is 3 and the key stays for
    // another write. Otherwise LeftAt is 2 and the key leaves the queue until the next QueueWrite.
    if (E.Revision == Written.Revision)
        E.Dirty = false;
    if (!E.Dirty || E.LeftAt <= Written.Revision)
        FQueued.removeOne(E.Key);
    Q_EMIT dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
}

int TRoomScheduleModel::RowOfKey(quint64 Key) const
{
    for (int I = 0; I < FRows.size(); ++I)
        if (FRows.at(I).Key == Key)
            return I;
    return -1;
}

void TRoomScheduleModel::RemoveRow(int Row)
{
    if (Row < 0 || Row >= FRows.size())
        return;
    beginRemoveRows({}, Row, Row);
    // A key still queued for this row is dropped later by NextWrite or Saved.
    FRows.removeAt(Row);
    endRemoveRows();
}

int TRoomScheduleModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TRoomScheduleModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TRoomScheduleModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return {};
    const TScheduleRow& R = FRows.at(Index.row()).Data;
    if (Index.column() == ColRoomPwd)
        // Never shown; typing a new one replaces it.
        return Role == Qt::DisplayRole && !R.RoomPwd.isEmpty() ? QVariant(Mask)
                                                               : QVariant(QString());
    return Field(R, Index.column());
}

bool TRoomScheduleModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!Index.isValid() || Role != Qt::EditRole || Index.column() == ColRoomID)
        return false;
    TEntry& E = FRows[Index.row()];
    SetField(E.Data, Index.column(), Value);
    // Any edit, even one that writes the same value, raises the revision and marks the row dirty.
    E.Dirty = true;
    ++E.Revision;
    Q_EMIT dataChanged(Index, Index);
    return true;
}

Qt::ItemFlags TRoomScheduleModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags Base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Index.column() == ColRoomID ? Base : Base | Qt::ItemIsEditable;
}

QVariant TRoomScheduleModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
        Section >= ColumnCount)
        return {};
    return QString::fromUtf8(Titles[Section]);
}
