// Saving and paging the local history.
//
// Saving: what a save costs the window (a queue push) beside writing the row on the spot, one
// transaction per row, as a store without its own thread would; and how many rows a second the
// writer thread gets into the file during a burst.
//
// Opening the viewer: what the window waits for before it is usable, counting first (old)
// beside showing page 1 and counting on a worker (new), and when that count arrives.
//
// Paging: one view of --rows rows (1,000,000 by default). The first page and a page 100,000
// rows deep (or 90 % deep on a smaller set) read through the store's bookmarks, beside plain
// LIMIT/OFFSET, the "NOT IN (first n IDs)" form written for engines with only TOP, and, as the
// floor, ten rows fetched straight by their IDs.
//
// Searching: the whole history of --rows rows for a needle of four Chinese characters (a hundred
// rows hold it) through the full-text index, beside the LIKE '%…%' scan of the stored
// content a store without the index would run; and a one-character needle, which the index
// cannot answer and is read through the indexed text instead.

#include "core/TMessageItem.h"
#include "core/TPathInfo.h"
#include "history/TDataManage.h"
#include "history/THistoryCounter.h"
#include "history/THistorySearch.h"
#include "history/THistorySearchIndex.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int Rows = 1000000;

const QString BenchUser = QStringLiteral("bench");
const int Room = 7;
const QString Dept = QStringLiteral("D1");

TMessageItem SampleMessage(int I)
{
    TMessageItem item;
    item.RoomID = Room;
    item.Deptid = Dept;
    item.FromUser = QStringLiteral("u%1").arg(I % 50);
    item.FromNickName = QStringLiteral("nick%1").arg(I % 50);
    item.CreateDate = QStringLiteral("2026-01-01 00:00:00");
    item.Content = QStringLiteral("message %1 with <b>some</b> html and a little more text").arg(I);
    item.FontString = QStringLiteral(R"({"name":"SimSun","size":9,"color":0})");
    return item;
}

// A program folder with a store whose user has a history file.
struct Installation
{
    Installation() : Paths(Dir.path(), Dir.path()), Store(std::make_unique<TDataManage>(Paths))
    {
        if (!Dir.isValid() || !Store->OpenUserDatabase(BenchUser))
            throw std::runtime_error("no history file");
        // The writer opens the file at once; the benches write to it behind its back.
        Store->WaitForSaves();
    }
    QString File() const { return Paths.GetUserDataFile(BenchUser); }

    QTemporaryDir Dir;
    TPathInfo Paths;
    std::unique_ptr<TDataManage> Store;
};

void Exec(QSqlQuery& Query, const QString& Sql)
{
    if (!Query.exec(Sql))
        throw std::runtime_error(Query.lastError().text().toStdString());
}

// Rows public messages of the room, one a second, with every 20th row a private message that
// the public view must step over.
void Fill(const QString& File)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(File);
        if (!db.open())
            throw std::runtime_error("cannot open the bench file");
        QSqlQuery query(db);
        Exec(query,
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO T_RoomMessages(FromUser, ToUser, CreateTime, Content, RoomID, "
                 "DeptID, font, FromNickName) "
                 "SELECT 'u' || (i % 50), CASE WHEN i % 20 = 0 THEN 'me' ELSE '' END, "
                 "strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i, 'unixepoch'), "
                 "'message ' || i || ' with <b>some</b> html and a little more text', "
                 "%2, '%3', '{\"name\":\"SimSun\",\"size\":9}', 'nick' || (i % 50) FROM n")
                 .arg(Rows + Rows / 19)
                 .arg(Room)
                 .arg(Dept));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
}

struct PagingData
{
    PagingData()
    {
        Fill(Data.File());
        View.Type = HT_PubMes;
        View.RoomID = Room;
        View.DeptID = Dept;
        Pager = Data.Store->OpenView(View);
        if (Pager.Count() < Rows)
            throw std::runtime_error("the view is smaller than asked for");
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "paging");
        Db.setDatabaseName(Data.File());
        Db.open();
    }
    ~PagingData()
    {
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase("paging");
    }

    Installation Data;
    THistoryView View;
    THistoryPager Pager;
    QSqlDatabase Db;
};

// Built by the first paging benchmark, outside its timing, and freed before the application.
std::unique_ptr<PagingData> PagingInstance;

PagingData& Paging()
{
    if (!PagingInstance)
        PagingInstance = std::make_unique<PagingData>();
    return *PagingInstance;
}

int DeepPage()
{
    return std::min(100000, Rows * 9 / 10) / 10 + 1;
}

int PageFor(const benchmark::State& State)
{
    return State.range(0) == 0 ? 1 : DeepPage();
}

void SetPageLabel(benchmark::State& State)
{
    State.SetLabel(State.range(0) == 0 ? "page 1" : "page " + std::to_string(DeepPage()));
}

void RunToEnd(QSqlQuery& Query, int& Count)
{
    if (!Query.exec())
        throw std::runtime_error(Query.lastError().text().toStdString());
    while (Query.next())
        ++Count;
}

void BM_SaveCall(benchmark::State& State)
{
    Installation data;
    int i = 0;
    for (auto _ : State)
        data.Store->SaveRoomMessage(SampleMessage(++i));
    data.Store->WaitForSaves(); // after the timed loop: only the calls are measured
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_SaveCall)->UseRealTime();

// The baseline a save without the writer thread would cost the window.
void BM_SaveOnTheSpot(benchmark::State& State)
{
    Installation data;
    data.Store.reset();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "spot");
    db.setDatabaseName(data.File());
    db.open();
    QSqlQuery query(db);
    Exec(query, "PRAGMA journal_mode = WAL");
    Exec(query, "PRAGMA synchronous = FULL");
    query.prepare(THistorySchema::InsertSql(THistoryTable::RoomMessages));
    int i = 0;
    for (auto _ : State) {
        const TMessageItem item = SampleMessage(++i);
        const QVariantList values = {item.FromUser,   item.ToUser + "", item.CreateDate,
                                     item.Content,    item.RoomID,      item.Deptid,
                                     item.FontString, item.FromNickName};
        for (int v = 0; v < values.size(); ++v)
            query.bindValue(v, values[v]);
        query.exec();
    }
    State.SetItemsProcessed(State.iterations());
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("spot");
}
BENCHMARK(BM_SaveOnTheSpot)->UseRealTime();

// A burst of saves until the last one is in the file.
void BM_SaveBurstWritten(benchmark::State& State)
{
    Installation data;
    const int burst = static_cast<int>(State.range(0));
    int i = 0;
    for (auto _ : State) {
        for (int n = 0; n < burst; ++n)
            data.Store->SaveRoomMessage(SampleMessage(++i));
        data.Store->WaitForSaves();
    }
    State.SetItemsProcessed(State.iterations() * burst);
}
BENCHMARK(BM_SaveBurstWritten)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counting the view and bookmarking it, once per opening of the viewer.
void BM_OpenView(benchmark::State& State)
{
    PagingData& data = Paging();
    for (auto _ : State)
        benchmark::DoNotOptimize(data.Data.Store->OpenView(data.View).Count());
    State.SetLabel(std::to_string(Rows) + " rows");
}
BENCHMARK(BM_OpenView)->Unit(benchmark::kMillisecond)->UseRealTime();

// What opening the viewer holds the window for. Before: count and bookmark, then read page 1.
void BM_ViewerOpenBlocking(benchmark::State& State)
{
    PagingData& data = Paging();
    for (auto _ : State) {
        const THistoryPager pager = data.Data.Store->OpenView(data.View);
        benchmark::DoNotOptimize(data.Data.Store->LoadPage(pager, 1).size());
    }
    State.SetLabel("old: window waits for the count");
}
BENCHMARK(BM_ViewerOpenBlocking)->Unit(benchmark::kMillisecond)->UseRealTime();

// Now: read page 1 and hand the count to a worker; the window is free again.
void BM_ViewerOpenFirstPage(benchmark::State& State)
{
    PagingData& data = Paging();
    THistoryCounter counter;
    for (auto _ : State) {
        benchmark::DoNotOptimize(data.Data.Store->LoadFirstPage(data.View).size());
        counter.Start(data.Data.Store->DataFile(), data.View);
        State.PauseTiming();
        counter.Cancel(); // the next round starts from an idle worker
        State.ResumeTiming();
    }
    State.SetLabel("new: window waits for page 1 only");
}
BENCHMARK(BM_ViewerOpenFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Now, until the count is in the window: the worker's whole run as the user waits for it.
void BM_ViewerCountArrives(benchmark::State& State)
{
    PagingData& data = Paging();
    THistoryCounter counter;
    int count = 0;
    QObject::connect(&counter, &THistoryCounter::Counted,
                     [&](const THistoryPager& Pager, const QString&) { count = Pager.Count(); });
    for (auto _ : State) {
        count = 0;
        counter.Start(data.Data.Store->DataFile(), data.View);
        while (counter.IsRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (count < Rows)
            State.SkipWithError("no count");
    }
    State.SetLabel("new: page list and count follow");
}
BENCHMARK(BM_ViewerCountArrives)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageBookmarked(benchmark::State& State)
{
    PagingData& data = Paging();
    const int page = PageFor(State);
    for (auto _ : State) {
        const std::vector<THistoryRow> rows = data.Data.Store->LoadPage(data.Pager, page);
        if (rows.size() != THistoryPager::PageSize)
            State.SkipWithError("short page");
    }
    SetPageLabel(State);
}
BENCHMARK(BM_PageBookmarked)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

const QString BaseSelect = QStringLiteral("SELECT * FROM T_RoomMessages WHERE ToUser = '' AND "
                                          "RoomID = 7 AND DeptID = 'D1' ORDER BY CreateTime DESC");

void BM_PageOffset(benchmark::State& State)
{
    PagingData& data = Paging();
    QSqlQuery query(data.Db);
    query.setForwardOnly(true);
    query.prepare(BaseSelect + " LIMIT 10 OFFSET ?");
    query.bindValue(0, (PageFor(State) - 1) * 10);
    for (auto _ : State) {
        int count = 0;
        RunToEnd(query, count);
    }
    SetPageLabel(State);
}
BENCHMARK(BM_PageOffset)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The TOP form, written out for an engine with LIMIT.
void BM_PageNotInTop(benchmark::State& State)
{
    PagingData& data = Paging();
    QSqlQuery query(data.Db);
    query.setForwardOnly(true);
    const int page = PageFor(State);
    query.prepare(page == 1
                      ? "SELECT * FROM (" + BaseSelect + ") LIMIT 10"
                      : "SELECT * FROM (" + BaseSelect + ") WHERE (ID NOT IN (SELECT ID FROM (" +
                            BaseSelect + ") LIMIT ?)) LIMIT 10");
    if (page > 1)
        query.bindValue(0, (page - 1) * 10);
    for (auto _ : State) {
        int count = 0;
        RunToEnd(query, count);
    }
    SetPageLabel(State);
}
BENCHMARK(BM_PageNotInTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: ten rows read by their IDs, nothing to find or order.
void BM_BareSelect(benchmark::State& State)
{
    PagingData& data = Paging();
    QSqlQuery query(data.Db);
    query.setForwardOnly(true);
    query.prepare("SELECT ID, CreateTime, FromNickName, Content, font FROM T_RoomMessages "
                  "WHERE ID BETWEEN ? AND ?");
    query.bindValue(0, Rows / 2);
    query.bindValue(1, Rows / 2 + 9);
    for (auto _ : State) {
        int count = 0;
        RunToEnd(query, count);
    }
}
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Built by the first search benchmark: the rows of Fill, a hundred of them about the market, all
// indexed the way an older file is.
struct SearchData
{
    SearchData()
    {
        Fill(Data.File());
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "search");
        Db.setDatabaseName(Data.File());
        if (!Db.open())
            throw std::runtime_error("cannot open the bench file");
        QSqlQuery query(Db);
        Exec(query, QStringLiteral("UPDATE T_RoomMessages SET Content = "
                                   "'今天<b>股市大涨</b>，第' || ID || '条' WHERE ID % %1 = 0")
                        .arg(std::max(Rows / 100, 1)));
        Exec(query, "UPDATE T_SearchBacklog SET Pending = (SELECT MAX(ID) FROM T_RoomMessages) "
                    "WHERE TableName = 'T_RoomMessages'");
        QString error;
        while (THistorySearchIndex::IndexBacklog(Db, 100000, &error)) {
        }
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }
    ~SearchData()
    {
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase("search");
    }

    Installation Data;
    QSqlDatabase Db;
};

std::unique_ptr<SearchData> SearchInstance;

SearchData& Searching()
{
    if (!SearchInstance)
        SearchInstance = std::make_unique<SearchData>();
    return *SearchInstance;
}

QString NeedleFor(const benchmark::State& State)
{
    return State.range(0) == 0 ? QStringLiteral("股市大涨") : QStringLiteral("股");
}

void BM_SearchIndexed(benchmark::State& State)
{
    SearchData& data = Searching();
    const QString needle = NeedleFor(State);
    size_t hits = 0;
    for (auto _ : State) {
        THistorySearchResult result;
        QString error;
        if (!THistorySearch::Run(data.Db, needle, 5000, result, &error))
            State.SkipWithError(error.toStdString().c_str());
        hits = result.Hits.size();
    }
    State.SetLabel(std::to_string(Rows) + " rows, " + std::to_string(hits) + " hits" +
                   (State.range(0) == 0 ? "" : ", one character: scanned"));
}
BENCHMARK(BM_SearchIndexed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the content scanned row by row.
void BM_SearchLikeScan(benchmark::State& State)
{
    SearchData& data = Searching();
    QSqlQuery query(data.Db);
    query.setForwardOnly(true);
    query.prepare("SELECT ID, CreateTime, Content FROM T_RoomMessages WHERE Content LIKE ? "
                  "ORDER BY CreateTime DESC, ID DESC LIMIT 5000");
    query.bindValue(0, "%" + NeedleFor(State) + "%");
    int hits = 0;
    for (auto _ : State) {
        hits = 0;
        RunToEnd(query, hits);
    }
    State.SetLabel(std::to_string(Rows) + " rows, " + std::to_string(hits) + " hits");
}
BENCHMARK(BM_SearchLikeScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            Rows = std::max(100, std::atoi(argv[i] + 7));
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    QCoreApplication app(count, args.data());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PagingInstance.reset();
    SearchInstance.reset();
    return 0;
}
