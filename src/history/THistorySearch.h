#pragma once

#include "THistorySchema.h"
#include "THistoryStatement.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

// One row of the history that contains what was searched for, with where it was said.
struct THistoryHit
{
    THistoryTable Table = THistoryTable::RoomMessages;
    qint64 ID = 0;
    QString CreateTime;
    QString FromUser;
    QString FromNickName;
    QString ToUser;
    int RoomID = 0;
    QString DeptID;
    QString Words; // the row's text as searched (HistorySearchText of its content)
};

struct THistorySearchResult
{
    std::vector<THistoryHit> Hits; // newest first, at most the limit asked for
    int Total = 0;                 // every hit, also those past the limit
    bool Indexing = false;         // older rows are not searchable yet
};

// A search of the whole history (room messages, instructions, talks) for rows whose text holds
// the needle, letters compared without regard to case. Blanks at the ends of the needle do not
// count and a run of blanks counts as one, as in the text searched.
class THistorySearch
{
public:
    // Needles this long or longer are looked up in the index; shorter ones (one or two Chinese
    // characters are a common search) are found by a LIKE scan of the words the index keeps,
    // which gives the same rows.
    static constexpr int IndexedLength = 3;

    static QString Normalized(const QString& Needle);

    // Runs on a connection of the calling thread. An empty needle finds nothing.
    static bool Run(QSqlDatabase& Db, const QString& Needle, int Limit,
                    THistorySearchResult& Result, QString* Error = nullptr);

    static THistoryStatement HitsStatement(THistoryTable Table, const QString& Needle, int Limit);
};
