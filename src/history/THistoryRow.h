#pragma once

#include <QString>

// Where a row stands in a view's order: newest CreateTime first, the higher ID first among
// equal times, so every row has one fixed place however many share a time stamp.
struct THistoryKey
{
    QString CreateTime;
    qint64 ID = 0;
};

// What the viewer shows of a stored row.
struct THistoryRow
{
    qint64 ID = 0;
    QString CreateTime;
    QString FromNickName;
    QString Content;
    QString Font;
};
