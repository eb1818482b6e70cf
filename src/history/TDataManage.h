#pragma once

#include "THistoryConnection.h"
#include "THistoryPager.h"
#include "THistoryRow.h"
#include "THistoryView.h"
#include "THistoryWriter.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

class TPathInfo;
struct TMessageItem;
struct TOrderItem;

// The logged-in user's local history: saving room messages, instructions and talk messages,
// and counting, paging and clearing the views the history viewer shows. Saves are queued to a
// writer thread and never fail towards the caller; the viewer's operations run on the thread
// that owns the store and report errors in Error. Reading waits for earlier saves first, so a
// view always includes what was saved before it was opened.
class TDataManage
{
public:
    explicit TDataManage(const TPathInfo& Paths);
    ~TDataManage();
    TDataManage(const TDataManage&) = delete;
    TDataManage& operator=(const TDataManage&) = delete;

    // Gives the user a history file, copied from the empty template shipped with the program
    // unless one is already there, and makes it the store's file. False when no usable file
    // could be put in place; saves then store nothing.
    bool OpenUserDatabase(const QString& UserID);

    QString UserID() const { return FUserID; }
    // The current user's history file; empty before a user is set.
    QString DataFile() const { return FDataFile; }
    // Saves from now on go to this user's file, and the viewer's connection is reopened.
    void SetUserID(const QString& UserID);

    // The viewer's connection, opened on first use for the current user; closed when the file
    // cannot be opened.
    QSqlDatabase GetAdoCon();

    void SaveIMMessage(const TMessageItem& Item) noexcept;
    void SaveRoomMessage(const TMessageItem& Item) noexcept;
    void SaveRoomOrder(const TOrderItem& Item) noexcept;

    // Waits until every save made so far is in the file (or dropped).
    bool WaitForSaves(int TimeoutMs = 30000);

    // Counts the view and bookmarks it for paging. An empty pager on error. This walks the
    // whole view; a window counts with a THistoryCounter on DataFile() instead.
    THistoryPager OpenView(const THistoryView& View, QString* Error = nullptr);
    // The newest page of the view, which needs no count: what a viewer shows while the count
    // is still running.
    std::vector<THistoryRow> LoadFirstPage(const THistoryView& View, QString* Error = nullptr);
    // Page PageIndex (from 1) newest row first; empty outside 1 … PageCount.
    std::vector<THistoryRow> LoadPage(const THistoryPager& Pager, int PageIndex,
                                      QString* Error = nullptr);
    bool ClearView(const THistoryView& View, QString* Error = nullptr);

private:
    bool PrepareRead(const THistoryView& View, QString* Error);
    void Enqueue(THistoryTable Table, QVariantList Values) noexcept;
    void StartIndexing() noexcept;

    const TPathInfo& FPaths;
    QString FUserID;
    QString FDataFile;
    THistoryConnection FAdoCon;
    THistoryWriter FWriter;
};

// The process-wide store. The main window creates it at start-up, registers it here and
// unregisters it (nullptr) before destroying it.
TDataManage* DataManage();
void SetDataManage(TDataManage* Store);
