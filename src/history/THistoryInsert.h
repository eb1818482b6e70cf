#pragma once

#include "THistorySchema.h"

#include <QString>
#include <QVariantList>

// One row waiting to be written: the file it belongs to, its table and the values of that
// table's insert statement in order. An item that only opens its file (no values) lets the writer
// find and work off the file's search backlog.
struct THistoryInsert
{
    QString DataFile;
    THistoryTable Table = THistoryTable::RoomMessages;
    QVariantList Values;
    bool OpenOnly = false;
};
