#pragma once

#include "THistoryConnection.h"
#include "THistoryPager.h"
#include "THistoryRow.h"
#include "THistoryView.h"
#include "THistoryWriter.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TPathInfo;
struct TMessageItem;
struct TOrderItem;

// The logged-in user's local history: saving room messages, instructions and talk messages,
// and counting, paging and clearing the views the history viewer shows. Saves are queued to a
// writer thread and never fail towards the caller: a damaged file is moved aside for a fresh
// one, rows a file cannot take yet wait in memory (THistoryWriter), and the user hears of
// each such event once through OnNotice. The viewer's operations run on the thread that owns
// the store and report errors in Error. Reading waits for earlier saves first, so a view
// always includes what was saved before it was opened.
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

    // Waits until every save made so far is in the file, dropped or kept in memory.
    bool WaitForSaves(int TimeoutMs = 30000);

    // Text for the user about the history file (moved aside, held in memory), on the thread
    // that owns the store, once per event. Without a handler it goes to the debug output.
    using TOnNotice = std::function<void(const QString& Text)>;
    void SetOnNotice(TOnNotice Handler) { FOnNotice = std::move(Handler); }
    // Rows waiting in memory for a file that would not take them.
    qsizetype HeldRows() const { return FWriter.HeldRows(); }
    void SetMaxHeldRows(int Value) { FWriter.SetMaxHeldRows(Value); }
    void SetRetryMs(int Value) { FWriter.SetRetryMs(Value); }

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
    void Tell(const THistoryProblem& Problem);

    const TPathInfo& FPaths;
    QString FUserID;
    QString FDataFile;
    THistoryConnection FAdoCon;
    TOnNotice FOnNotice;
    // Carries the writer's reports to this thread; it outlives the writer's thread.
    std::unique_ptr<QObject> FNoticeContext = std::make_unique<QObject>();
    THistoryWriter FWriter;
};

// The process-wide store. The main window creates it at start-up, registers it here and
// unregisters it (nullptr) before destroying it.
TDataManage* DataManage();
void SetDataManage(TDataManage* Store);
