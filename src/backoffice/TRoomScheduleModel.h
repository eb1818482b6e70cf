#pragma once

#include "backoffice/TRoomScheduleStore.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

// The schedule editor's grid over T_ChatRoom. Edits stay in the row until the row is
// written (the view queues it when the user leaves it), which happens elsewhere and may take
// a while: a row edited again meanwhile stays changed. The password shows masked and an edit
// replaces it.
class TRoomScheduleModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        ColRoomID,
        ColRoomName,
        ColSDate,
        ColEDate,
        ColUserID,
        ColCreateTime,
        ColBelong,
        ColRoomPwd,
        ColRoomMark,
        ColAssistantList,
        ColPVisits,
        ColumnCount
    };

    // A row's changes as they stood when their write began.
    struct TPending
    {
        quint64 Key = 0;
        quint64 Revision = 0;
        TScheduleRow Data;
    };

    explicit TRoomScheduleModel(QObject* Parent = nullptr);

    void SetRows(const QList<TScheduleRow>& Rows);
    // A blank row at the end, written when submitted; its index.
    int AppendRow();
    bool IsDirty(int Row) const;
    // The row's changes to write; empty when it has none.
    std::optional<TPending> Pending(int Row) const;
    // The write of Written went through with the row's id: the row keeps that id, and has no
    // changes left unless it was edited after the write began. Those changes stay queued if the
    // user left the row again meanwhile, and otherwise wait until the user does.
    void Saved(const TPending& Written, int RoomID);
    // Rows left with changes are written one at a time, in the order they were left.
    void QueueWrite(int Row);
    // The first queued row that still has changes, as they stand now; a row whose write was
    // refused stays first. Rows deleted or written meanwhile leave the queue.
    std::optional<TPending> NextWrite();
    bool HasQueuedWrites() const { return !FQueued.isEmpty(); }
    // Where the row of Key is now (rows come and go while a write is on its way); -1 if gone.
    int RowOfKey(quint64 Key) const;
    quint64 KeyOf(int Row) const { return FRows.at(Row).Key; }
    void RemoveRow(int Row);
    const TScheduleRow& Row(int Index) const { return FRows.at(Index).Data; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    struct TEntry
    {
        quint64 Key = 0;
        TScheduleRow Data;
        bool Dirty = false;
        quint64 Revision = 0;
        // The revision the user last left the row at.
        quint64 LeftAt = 0;
    };

    QList<TEntry> FRows;
    QList<quint64> FQueued; // keys
    quint64 FLastKey = 0;
};
