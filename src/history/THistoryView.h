#pragma once

#include "THistoryRow.h"
#include "THistorySchema.h"
#include "THistoryStatement.h"
#include "THistoryType.h"

#include <QString>
#include <QVariantList>
#include <vector>

// One view of the history: the rows a viewer pages through, chosen by the kind of view and
// fixed by the room and the users involved. It only builds statements; running them is the
// store's business.
struct THistoryView
{
    THistoryType Type = HT_PubMes;
    int RoomID = 0;
    QString DeptID;
    QString Me;    // the logged-in user
    QString Other; // the talk partner

    bool IsValid() const;
    THistoryTable Table() const;

    // Keys of the view in display order, from Start (that row included) when given, skipping
    // Offset rows and returning at most Limit.
    THistoryStatement KeysStatement(const THistoryKey* Start, int Offset, int Limit) const;

    // The shown columns of the rows KeysStatement selects, newest first.
    THistoryStatement RowsStatement(const THistoryKey* Start, int Offset, int Limit) const;

    // Number of rows, at most Limit, from Start on.
    THistoryStatement CountStatement(const THistoryKey* Start, int Limit) const;

    // Removes every row of the view.
    THistoryStatement ClearStatement() const;

private:
    struct Condition
    {
        QString Sql;
        QVariantList Values;
    };

    std::vector<Condition> Conditions() const;
};
