#pragma once

#include "THistoryRow.h"
#include "THistoryStatement.h"
#include "THistoryView.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <vector>

// Running the history's statements over a connection of the calling thread.

// Prepares Statement, binds its values and runs it forward-only.
bool RunHistoryStatement(QSqlQuery& Query, const THistoryStatement& Statement, QString* Error);

// One pass over the view's keys in display order, keeping the key of every BlockRows-th row and
// counting the rows. Stopped, with Error set, as soon as Cancelled (when given) says so.
bool BookmarkHistoryView(QSqlDatabase& Db, const THistoryView& View, int BlockRows,
                         std::vector<THistoryKey>& Bookmarks, int& Count, QString* Error,
                         const std::function<bool()>& Cancelled = {});

// The rows Statement (a RowsStatement) selects, in its order.
bool ReadHistoryRows(QSqlDatabase& Db, const THistoryStatement& Statement,
                     std::vector<THistoryRow>& Rows, QString* Error);
