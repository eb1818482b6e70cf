// The customer window and the login chart on a large office, each beside the whole-snapshot
// way of reading the same thing, on SQLite and on PostgreSQL.
//
// Opening: the count, the capital total and the first screen of rows (new) beside reading
// every row the viewer may see into memory (old). Searching with three conditions (goods,
// opened account, capital above a bound) the same two ways. The capital total by the
// database beside summing a snapshot. Ninety days of chart data counted by the database beside
// reading the periods and counting distinct accounts per day in memory. On PostgreSQL the goods
// condition by the indexed array comparison beside the function called per record; on both,
// finding a record 5,000 rows down the list in one read beside page after page.
//
//   bench_backoffice [--customers=100000] [--traces=3] [--logins=10] [--engines=sqlite,postgresql]

#include "backoffice/SqlValues.h"
#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TBackOfficeSchema.h"
#include "backoffice/TBackOfficeSeeder.h"
#include "backoffice/TCustomerListModel.h"
#include "backoffice/TLoginLogStore.h"
#include "support/LocalPostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int Customers = 100000;
int Traces = 3;
int Logins = 10;
QString Engines = QStringLiteral("sqlite,postgresql");
const QDate Today(2026, 6, 30);
const TBackOfficeViewer Admin{QStringLiteral("admin"), 99, QString()};

struct Office
{
    QString Name;
    QTemporaryDir Dir;
    TBackOfficeDatabase Db;
};

std::vector<std::unique_ptr<Office>> Offices;

bool Prepare(Office& O, TBackOfficeSettings Settings)
{
    // Generating the office runs statements far longer than staff's time limit.
    Settings.TimeoutSeconds = 0;
    QString Error;
    QElapsedTimer Timer;
    Timer.start();
    bool Ok = O.Db.Open(Settings, QString(), &Error, true) &&
              TBackOfficeSchema::Create(O.Db.Database(), O.Db.Engine(), &Error) !=
                  TBackOfficeSchema::TResult::Failed;
    TBackOfficeSeeder Seeder(O.Db.Database(), O.Db.Engine());
    Ok = Ok && Seeder.SeedDemo(Today, &Error) != TBackOfficeSeeder::TResult::Failed &&
         Seeder.GenerateCustomers(Customers, Traces, Logins, Today, &Error) !=
             TBackOfficeSeeder::TResult::Failed;
    if (Ok) {
        // Both engines plan better with statistics of the fresh rows.
        QSqlQuery Analyze(O.Db.Database());
        Analyze.exec(QStringLiteral("ANALYZE"));
    }
    std::fprintf(stderr, "%s: %d customers generated in %lld ms%s%s\n", qPrintable(O.Name),
                 Customers, static_cast<long long>(Timer.elapsed()),
                 Ok ? "" : " - failed: ", qPrintable(Error));
    return Ok;
}

TCustomerFilter ThreeConditions()
{
    TCustomerFilter F;
    F.Goods = QStringLiteral("AU");
    F.State = TCustomerState::Opened;
    F.Capital = TCapitalCompare::Greater;
    F.CapitalRight = QStringLiteral("100");
    return F;
}

// The old way: every row of the query into memory, counted and summed there.
void Snapshot(benchmark::State& State, Office& O, const TCustomerFilter& Filter)
{
    TCustomerQuery Query(O.Db.Engine(), Admin);
    Query.SetFilter(Filter, nullptr);
    for (auto _ : State) {
        QSqlQuery Rows;
        Query.Page(0, 100000000).Exec(O.Db.Database(), Rows, nullptr);
        QList<QSqlRecord> All;
        qint64 Total = 0;
        while (Rows.next()) {
            All << Rows.record();
            Total += All.last().value(QStringLiteral("Moneys")).toLongLong();
        }
        benchmark::DoNotOptimize(Total);
        State.counters["rows"] = double(All.size());
    }
}

void FirstScreen(benchmark::State& State, Office& O, const TCustomerFilter& Filter)
{
    for (auto _ : State) {
        TCustomerListModel Model(O.Db.Database(), TCustomerQuery(O.Db.Engine(), Admin));
        Model.Query().SetFilter(Filter, nullptr);
        Model.Reload(nullptr);
        State.counters["rows"] = double(Model.TotalCount());
    }
}

void CapitalByDatabase(benchmark::State& State, Office& O)
{
    TCustomerQuery Query(O.Db.Engine(), Admin);
    for (auto _ : State) {
        QSqlQuery Row;
        Query.Statistics().Exec(O.Db.Database(), Row, nullptr);
        Row.next();
        benchmark::DoNotOptimize(Row.value(1).toLongLong());
    }
}

void CapitalFromSnapshot(benchmark::State& State, Office& O)
{
    TCustomerQuery Query(O.Db.Engine(), Admin);
    for (auto _ : State) {
        QSqlQuery Rows;
        Query.Page(0, 100000000).Exec(O.Db.Database(), Rows, nullptr);
        qint64 Total = 0;
        while (Rows.next())
            Total += Rows.value(QStringLiteral("Moneys")).toLongLong();
        benchmark::DoNotOptimize(Total);
    }
}

void ChartByDatabase(benchmark::State& State, Office& O)
{
    TLoginLogStore Store(O.Db.Database(), O.Db.Engine());
    for (auto _ : State) {
        const auto Days =
            Store.CustomersPerDay(Admin, QString(), Today.addDays(-89), Today, nullptr);
        State.counters["days"] = double(Days.size());
    }
}

void ChartFromSnapshot(benchmark::State& State, Office& O)
{
    for (auto _ : State) {
        QSqlQuery Rows(O.Db.Database());
        Rows.setForwardOnly(true);
        Rows.prepare(QStringLiteral("SELECT l.operid, l.UpLoginDate FROM t_login_log l WHERE "
                                    "l.UpLoginDate >= ? AND l.UpLoginDate < ? AND EXISTS (SELECT 1 "
                                    "FROM t_customer c WHERE c.OperID = l.operid)"));
        Rows.addBindValue(SqlValues::DayStart(Today.addDays(-89)));
        Rows.addBindValue(SqlValues::DayStart(Today.addDays(1)));
        Rows.exec();
        QHash<QDate, QSet<QString>> PerDay;
        while (Rows.next())
            PerDay[SqlValues::ToDateTime(Rows.value(1)).date()].insert(Rows.value(0).toString());
        State.counters["days"] = double(PerDay.size());
    }
}

// The goods condition as it was: the server's function split every record's list.
void GoodsByFunction(benchmark::State& State, Office& O)
{
    TCustomerFilter F = ThreeConditions();
    const QString Goods = F.Goods;
    F.Goods.clear();
    TCustomerQuery Query(O.Db.Engine(), Admin);
    Query.SetFilter(F, nullptr);
    TSqlStatement S = Query.Statistics();
    S.Add(QStringLiteral(" AND EXISTS (SELECT 1 FROM ufn_GetTradeGoods(c.TradeGoods, ?))"), Goods);
    for (auto _ : State)
        benchmark::DoNotOptimize(S.Scalar(O.Db.Database(), nullptr).toInt());
}

void GoodsByIndex(benchmark::State& State, Office& O)
{
    TCustomerQuery Query(O.Db.Engine(), Admin);
    Query.SetFilter(ThreeConditions(), nullptr);
    for (auto _ : State)
        benchmark::DoNotOptimize(Query.Statistics().Scalar(O.Db.Database(), nullptr).toInt());
}

// Selecting a record saved 5,000 rows down the list: page after page as before, or one read
// up to the position the database gives.
int NoAtPosition(Office& O, int Position)
{
    QSqlQuery Row;
    TCustomerQuery(O.Db.Engine(), Admin).Page(Position, 1).Exec(O.Db.Database(), Row, nullptr);
    return Row.next() ? Row.value(0).toInt() : 0;
}

void RowOfNoPageByPage(benchmark::State& State, Office& O)
{
    const int No = NoAtPosition(O, 5000);
    for (auto _ : State) {
        TCustomerListModel Model(O.Db.Database(), TCustomerQuery(O.Db.Engine(), Admin));
        Model.Reload(nullptr);
        const int Wanted = Model.Query().PositionOf(No).Scalar(O.Db.Database(), nullptr).toInt();
        while (Model.rowCount() <= Wanted && Model.canFetchMore({}))
            Model.fetchMore({});
        benchmark::DoNotOptimize(Model.NoAt(Wanted) == No);
    }
}

void RowOfNoAtOnce(benchmark::State& State, Office& O)
{
    const int No = NoAtPosition(O, 5000);
    for (auto _ : State) {
        TCustomerListModel Model(O.Db.Database(), TCustomerQuery(O.Db.Engine(), Admin));
        Model.Reload(nullptr);
        benchmark::DoNotOptimize(Model.RowOfNo(No));
    }
}

void Register(Office& O)
{
    const std::string N = O.Name.toStdString();
    auto Add = [](const std::string& Name, auto Fn) {
        benchmark::RegisterBenchmark(Name.c_str(), Fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    Add("Open/" + N + "/WholeSnapshot", [&O](benchmark::State& S) { Snapshot(S, O, {}); });
    Add("Open/" + N + "/FirstScreen", [&O](benchmark::State& S) { FirstScreen(S, O, {}); });
    Add("Search3/" + N + "/WholeSnapshot",
        [&O](benchmark::State& S) { Snapshot(S, O, ThreeConditions()); });
    Add("Search3/" + N + "/FirstScreen",
        [&O](benchmark::State& S) { FirstScreen(S, O, ThreeConditions()); });
    Add("CapitalTotal/" + N + "/Snapshot",
        [&O](benchmark::State& S) { CapitalFromSnapshot(S, O); });
    Add("CapitalTotal/" + N + "/Database", [&O](benchmark::State& S) { CapitalByDatabase(S, O); });
    Add("Chart90Days/" + N + "/Snapshot", [&O](benchmark::State& S) { ChartFromSnapshot(S, O); });
    Add("Chart90Days/" + N + "/Database", [&O](benchmark::State& S) { ChartByDatabase(S, O); });
    if (O.Db.Engine() == TBackOfficeEngine::PostgreSQL)
        Add("GoodsCount/" + N + "/FunctionPerRow",
            [&O](benchmark::State& S) { GoodsByFunction(S, O); });
    Add("GoodsCount/" + N + "/Condition", [&O](benchmark::State& S) { GoodsByIndex(S, O); });
    Add("RowOfNo5000/" + N + "/PageByPage", [&O](benchmark::State& S) { RowOfNoPageByPage(S, O); });
    Add("RowOfNo5000/" + N + "/AtOnce", [&O](benchmark::State& S) { RowOfNoAtOnce(S, O); });
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> Args;
    for (int I = 0; I < argc; ++I) {
        if (std::strncmp(argv[I], "--customers=", 12) == 0)
            Customers = std::max(10, std::atoi(argv[I] + 12));
        else if (std::strncmp(argv[I], "--traces=", 9) == 0)
            Traces = std::max(0, std::atoi(argv[I] + 9));
        else if (std::strncmp(argv[I], "--logins=", 9) == 0)
            Logins = std::max(0, std::atoi(argv[I] + 9));
        else if (std::strncmp(argv[I], "--engines=", 10) == 0)
            Engines = QString::fromLocal8Bit(argv[I] + 10);
        else
            Args.push_back(argv[I]);
    }
    int Count = static_cast<int>(Args.size());
    QCoreApplication App(Count, Args.data());
    benchmark::Initialize(&Count, Args.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Args.data()))
        return 1;
    if (Engines.contains(QStringLiteral("sqlite"))) {
        auto O = std::make_unique<Office>();
        O->Name = QStringLiteral("SQLite");
        TBackOfficeSettings S;
        S.Database = O->Dir.filePath(QStringLiteral("bench.db"));
        if (!Prepare(*O, S))
            return 1;
        Offices.push_back(std::move(O));
    }
    if (Engines.contains(QStringLiteral("postgresql"))) {
        auto& Pg = quillon::test::LocalPostgres::Instance();
        if (!Pg.Available()) {
            std::fprintf(stderr, "PostgreSQL left out: %s\n", qPrintable(Pg.Reason()));
        } else {
            auto O = std::make_unique<Office>();
            O->Name = QStringLiteral("PostgreSQL");
            TBackOfficeSettings S;
            S.Engine = TBackOfficeEngine::PostgreSQL;
            S.Host = QStringLiteral("127.0.0.1");
            S.Port = Pg.Port();
            S.User = Pg.User();
            S.Database = Pg.CreateDatabase();
            if (!Prepare(*O, S))
                return 1;
            Offices.push_back(std::move(O));
        }
    }
    for (auto& O : Offices)
        Register(*O);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Offices.clear();
    return 0;
}
