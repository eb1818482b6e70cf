/*
 * Runs the current user's history file. SetUserID picks the file, and OpenUserDatabase makes sure
 * it exists and starts background indexing. The Save methods queue rows to the THistoryWriter. The
 * viewer's reads first wait for queued saves, then use the lazily opened FAdoCon connection.
 * Writer problems are raised on the writer's thread and reposted through FNoticeContext to the
 * owning thread, where Tell handles them. A process-wide pointer, set and cleared from outside,
 * gives other code the store.
 */
#include "TDataManage.h"

#include "HistoryFailure.h"
#include "core/DebugOutput.h"
#include "core/FileFunctions.h"
#include "core/TMessageItem.h"
#include "core/TOrderItem.h"
#include "core/TPathInfo.h"
#include "history/THistoryQuery.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <exception>

namespace {

// Null until SetDataManage registers a store and again once it is unregistered.
TDataManage* Instance = nullptr;

// A path lookup that throws counts as having no template; the empty result makes CopyTemplate
// fail, and the caller then builds the file itself.
QString TemplateFile(const TPathInfo& Paths)
{
    try {
        return Paths.RecordDataFile();
    } catch (const std::exception&) {
        return {};
    }
}

// A copy of a read-only installed template would be read-only too, and one readable by all
// like the installed file; the history is its owner's alone.
bool CopyTemplate(const QString& Template, const QString& File)
{
    if (Template.isEmpty() || !QFile::exists(Template) || !QFile::copy(Template, File))
        return false;
    return MakeFilePrivate(File);
}

} // namespace

// The writer's callback runs on the writer thread. Queuing the call on FNoticeContext, which
// belongs to the constructing thread, makes Tell run there. FNoticeContext is declared before
// FWriter, so it is destroyed after the writer.
TDataManage::TDataManage(const TPathInfo& Paths)
    : FPaths(Paths), FWriter([this](const THistoryProblem& Problem) {
          QMetaObject::invokeMethod(
              FNoticeContext.get(), [this, Problem] { Tell(Problem); }, Qt::QueuedConnection);
      })
{}

void TDataManage::Tell(const THistoryProblem& Problem)
{
    // The viewer's connection still points at the file that was moved away.
    if (Problem.Kind == THistoryProblem::MovedAside)
        FAdoCon.Close();
    const QString text = HistoryProblemText(Problem);
    // A problem with no text for the user ends here, after any connection has been closed.
    if (text.isEmpty())
        return;
    if (FOnNotice)
        FOnNotice(text);
    else
        DebugOutput(QStringLiteral("history: ") + text);
}

TDataManage::~TDataManage() = default;

bool TDataManage::OpenUserDatabase(const QString& UserID)
{
    SetUserID(UserID);
    if (FDataFile.isEmpty())
        return false;
    // An existing file is used as it stands. Otherwise the template is copied in, and indexing is
    // queued in either case.
    if (QFileInfo::exists(FDataFile) || CopyTemplate(TemplateFile(FPaths), FDataFile)) {
        StartIndexing();
        return true;
    }
    // Without the shipped template the same empty layout is built in place, so a damaged
    // installation still keeps the user's history.
    LogInfo(lcHistory(), QStringLiteral("no template, creating ") + FDataFile);
    QString error;
    if (THistorySchema::CreateFile(FDataFile, &error)) {
        MakeFilePrivate(FDataFile);
        StartIndexing();
        return true;
    }
    LogWarning(lcHistory(), QStringLiteral("cannot create %1: %2").arg(FDataFile, error));
    return false;
}

void TDataManage::SetUserID(const QString& UserID)
{
    // The same user with a file already chosen changes nothing, so the viewer's connection stays
    // open. Otherwise the connection is closed before FDataFile changes, so it never serves the
    // previous user's file.
    if (UserID == FUserID && !FDataFile.isEmpty())
        return;
    FUserID = UserID;
    FDataFile.clear();
    FAdoCon.Close();
    // An empty user leaves FDataFile empty: saves are then logged and dropped, and GetAdoCon
    // returns a closed connection.
    if (UserID.isEmpty())
        return;
    try {
        // If the lookup throws, FDataFile stays empty, with the same effect as an empty user.
        FDataFile = FPaths.GetUserDataFile(UserID);
    } catch (const std::exception& e) {
        LogWarning(lcHistory(), QString::fromLocal8Bit(e.what()));
    }
}

QSqlDatabase TDataManage::GetAdoCon()
{
    // Opening is tried again on every call while the connection is closed and a file is known.
    if (!FAdoCon.IsOpen() && !FDataFile.isEmpty()) {
        QString error;
        if (!FAdoCon.Open(FDataFile, &error))
            LogWarning(lcHistory(), QStringLiteral("cannot open %1: %2").arg(FDataFile, error));
    }
    return FAdoCon.Database();
}

void TDataManage::SaveIMMessage(const TMessageItem& Item) noexcept
{
    // Values go in the column order this table's insert expects. Text fields pass through
    // BoundText, and RoomID is passed as it is.
    Enqueue(THistoryTable::ImMessages,
            {BoundText(Item.FromUser), BoundText(Item.ToUser), BoundText(Item.CreateDate),
             BoundText(Item.Content), BoundText(Item.FontString), BoundText(Item.FromNickName)});
}

void TDataManage::SaveRoomMessage(const TMessageItem& Item) noexcept
{
    Enqueue(THistoryTable::RoomMessages,
            {BoundText(Item.FromUser), BoundText(Item.ToUser), BoundText(Item.CreateDate),
             BoundText(Item.Content), Item.RoomID, BoundText(Item.Deptid),
             BoundText(Item.FontString), BoundText(Item.FromNickName)});
}

void TDataManage::SaveRoomOrder(const TOrderItem& Item) noexcept
{
    Enqueue(THistoryTable::OrderHistory,
            {Item.RoomID, BoundText(Item.FromUser), BoundText(Item.Deptid),
             BoundText(Item.CreateDate), BoundText(Item.Content), BoundText(Item.HideString),
             BoundText(Item.FontString), BoundText(Item.FromNickName)});
}

void TDataManage::Enqueue(THistoryTable Table, QVariantList Values) noexcept
{
    // Dropping the row here, with only a log line, keeps the noexcept save from failing towards
    // the caller.
    if (FDataFile.isEmpty()) {
        LogWarning(lcHistory(), QStringLiteral("no user yet, a row was not saved"));
        return;
    }
    FWriter.Enqueue({FDataFile, Table, std::move(Values)});
}

// A file written before it had a search index is indexed by the writer thread from the moment
// the user logs in, rather than when the first row is saved.
void TDataManage::StartIndexing() noexcept
{
    // An OpenOnly item carries no row; it only has the writer open the file.
    THistoryInsert item;
    item.DataFile = FDataFile;
    item.OpenOnly = true;
    FWriter.Enqueue(std::move(item));
}

bool TDataManage::WaitForSaves(int TimeoutMs)
{
    return FWriter.WaitForSaves(TimeoutMs);
}

bool TDataManage::PrepareRead(const THistoryView& View, QString* Error)
{
    if (!View.IsValid())
        return HistoryFailure::Fail(Error,
                                    QStringLiteral("unknown history view %1").arg(int(View.Type)));
    // A timed-out wait is only logged, and the read goes on even though rows may still be queued.
    if (!WaitForSaves())
        LogInfo(lcHistory(), QStringLiteral("reading before earlier saves were written"));
    if (!GetAdoCon().isOpen())
        return HistoryFailure::Fail(Error,
                                    QStringLiteral("cannot open the history file ") + FDataFile);
    return true;
}

THistoryPager TDataManage::OpenView(const THistoryView& View, QString* Error)
{
    if (!PrepareRead(View, Error))
        return {};
    QSqlDatabase db = GetAdoCon();
    // One read transaction, so every bookmark comes from the same state of the file.
    db.transaction();
    std::vector<THistoryKey> bookmarks;
    int count = 0;
    const bool ok =
        BookmarkHistoryView(db, View, THistoryPager::BlockRows, bookmarks, count, Error);
    // The read transaction is ended whether or not bookmarking succeeded.
    db.commit();
    if (!ok)
        return {};
    return THistoryPager(View, std::move(bookmarks), count);
}

std::vector<THistoryRow> TDataManage::LoadFirstPage(const THistoryView& View, QString* Error)
{
    std::vector<THistoryRow> rows;
    if (!PrepareRead(View, Error))
        return rows;
    QSqlDatabase db = GetAdoCon();
    // Reads one page straight from the view's statement, so it needs neither bookmarks nor a
    // count.
    ReadHistoryRows(db, View.RowsStatement(nullptr, 0, THistoryPager::PageSize), rows, Error);
    return rows;
}

std::vector<THistoryRow> TDataManage::LoadPage(const THistoryPager& Pager, int PageIndex,
                                               QString* Error)
{
    std::vector<THistoryRow> rows;
    // An out-of-range page returns empty before any waiting or opening.
    if (!Pager.HasPage(PageIndex) || !PrepareRead(Pager.View(), Error))
        return rows;
    QSqlDatabase db = GetAdoCon();
    ReadHistoryRows(db, Pager.PageStatement(PageIndex), rows, Error);
    return rows;
}

bool TDataManage::ClearView(const THistoryView& View, QString* Error)
{
    if (!PrepareRead(View, Error))
        return false;
    QSqlQuery query(GetAdoCon());
    // PrepareRead waits for queued saves first, so the statement also covers rows saved just
    // before the clear.
    return RunHistoryStatement(query, View.ClearStatement(), Error);
}

TDataManage* DataManage()
{
    return Instance;
}

void SetDataManage(TDataManage* Store)
{
    Instance = Store;
}
