#pragma once

#include "backoffice/TRoomScheduleStore.h"

#include <QAbstractTableModel>
#include <QList>

// The schedule editor's grid over T_ChatRoom. Edits stay in the row until the row is
// submitted (the view does that when the user leaves it); the password shows masked and an
// edit replaces it.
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

    explicit TRoomScheduleModel(TRoomScheduleStore Store, QObject* Parent = nullptr);

    bool Load(QString* Error);
    // A blank row at the end, written when submitted; its index.
    int AppendRow();
    bool IsDirty(int Row) const;
    // Writes the row when it has changes; false (the changes kept) when the database refuses.
    bool SubmitRow(int Row, QString* Error);
    bool DeleteRow(int Row, QString* Error);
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
        TScheduleRow Data;
        bool Dirty = false;
    };

    TRoomScheduleStore FStore;
    QList<TEntry> FRows;
};
