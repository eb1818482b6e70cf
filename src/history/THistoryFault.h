#pragma once

#include <QString>

class QSqlError;

// Why a history file did not take a row, in the terms the writer acts on.
enum class THistoryFault
{
    None,
    Damaged,     // not a database, or its pages are broken: it is moved aside for a fresh one
    NewerLayout, // written by a later version this one cannot safely write into; moved aside too
    Busy,        // another program holds its lock: rows wait in memory
    ReadOnly,    // the file or its folder cannot be written: rows wait in memory
    WriteFailed, // the disk is full or refused the write (file size limit): rows wait in memory
    Other,       // the statement itself failed: that row alone is given up
};

THistoryFault ClassifyHistoryError(const QSqlError& Error);

// What the writer tells its owner about a history file (on the writer's thread).
struct THistoryProblem
{
    enum TKind
    {
        MovedAside, // File was damaged; it is now MovedTo and a fresh file is in its place
        Held,       // rows are kept in memory (Fault says why) until the file takes them
        Overflowed, // the rows kept in memory reached their cap; Dropped of them are gone
        Recovered,  // the rows kept in memory are in the file
    };
    TKind Kind = Held;
    THistoryFault Fault = THistoryFault::None;
    QString File;
    QString MovedTo;
    QString Detail; // the database's own words
    int HeldCap = 0;
    qint64 Dropped = 0;
};

// The user's text for a problem; empty for one the user need not hear of.
QString HistoryProblemText(const THistoryProblem& Problem);
