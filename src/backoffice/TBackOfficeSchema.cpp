/*
 * Describes the back-office tables once as data and turns that description into engine-specific
 * SQL. Create first finds the tables the database lacks. Then, in one transaction, it makes those
 * tables with their indexes, and on every run replaces the PostgreSQL goods function and makes the
 * goods and day indexes when absent. A failing step rolls the transaction back. The result tells
 * whether nothing was missing, everything was, or some tables were added.
 */
#include "backoffice/TBackOfficeSchema.h"

#include "backoffice/GoodsCondition.h"
#include "backoffice/TSqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace {

enum class TKind
{
    Text, // varchar(Length), or unbounded text when Length is 0
    Bool,
    Int,
    DateTime,
    // An integer the engine numbers itself; its type already carries PRIMARY KEY, so Auto never
    // sets Key.
    AutoKey
};

// Every Key column of a table joins one table-level PRIMARY KEY clause; Length matters only for
// Text.
struct TColumn
{
    const char* Name;
    TKind Kind;
    int Length = 0;
    bool Key = false;
};

struct TTable
{
    const char* Name;
    std::vector<TColumn> Columns;
    // An index name followed by its parenthesized column list; CreateIndex splits the entry at its
    // first '('.
    std::vector<const char*> Indexes; // "name(columns)"
};

// Account ids were six characters once; the message server's accounts ("zhuanjia01") are
// longer, and a wider column still holds every old id.
constexpr int AccountIdLength = 20;

// Shorthands for columns: Key is a Text column that also joins the primary key, and Text with
// Length 0 is unbounded.
TColumn Text(const char* Name, int Length)
{
    return {Name, TKind::Text, Length};
}
TColumn Key(const char* Name, int Length)
{
    return {Name, TKind::Text, Length, true};
}
TColumn Bool(const char* Name)
{
    return {Name, TKind::Bool};
}
TColumn Int(const char* Name)
{
    return {Name, TKind::Int};
}
TColumn Date(const char* Name)
{
    return {Name, TKind::DateTime};
}
TColumn Auto(const char* Name)
{
    return {Name, TKind::AutoKey};
}

const std::vector<TTable>& Tables()
{
    // Built once on first use. T_OperType's key is an integer, so it is written as an aggregate,
    // since Key only makes text columns.
    static const std::vector<TTable> All = {
        {"t_operator",
         {Key("OperID", AccountIdLength),
          Text("OperName", 30),
          Bool("OperSex"),
          Int("Type"),
          Text("EnumModule", 100),
          Text("DeptID", 4),
          Text("Notes", 500),
          Text("Mobile1", 20),
          Bool("UseFlag"),
          Bool("IBTeach"),
          Int("SmsNum"),
          Date("RegDate"),
          Int("logintimes"),
          Date("LoginDate"),
          Text("UpOperID", AccountIdLength),
          Text("IBOperID", AccountIdLength),
          Date("VipSDate"),
          Date("VipEDate"),
          Text("BID", 10),
          Text("BIDAdd", 1000),
          Text("password", 0),
          Text("qq", 0)},
         {"ix_operator_dept(DeptID, OperID)", "ix_operator_up(UpOperID)"}},
        {"t_customer",
         {Auto("No"),
          Text("OperID", AccountIdLength),
          Text("BOperID", AccountIdLength),
          Int("Property"),
          Text("CustName", 60),
          Bool("Sex"),
          Int("Trait"),
          Text("IdCard", 30),
          Text("Phone1", 30),
          Text("Phone2", 30),
          Text("Mobile1", 30),
          Text("Mobile2", 30),
          Date("Birthday"),
          Int("Age"),
          Text("Place", 30),
          Text("Addr", 100),
          Text("PNotes", 500),
          Text("Corp", 100),
          Text("CorpCustName", 60),
          Text("CorpConName", 60),
          Text("CorpAddr", 100),
          Text("CorpPhone1", 30),
          Text("CorpPhone2", 30),
          Text("CorpMobile1", 30),
          Text("CNotes", 500),
          Text("TradeGoods", 100),
          Int("Moneys"),
          Text("TradeNotes", 500),
          Date("RegDate"),
          Date("OpenDate"),
          Bool("IfTrade"),
          Bool("IfTalvero"),
          Int("TradeMethod"),
          Int("Mo"),
          Bool("IfCapiManage"),
          Bool("IfStock"),
          Int("MarketType"),
          Text("qq", 50)},
         {"ix_customer_oper(OperID)", "ix_customer_owner(BOperID, RegDate)",
          "ix_customer_regdate(RegDate)"}},
        {"t_custtrace",
         {Auto("No"), Int("CustNo"), Date("tracedate"), Text("tracecont", 500)},
         {"ix_custtrace_cust(CustNo, tracedate)"}},
        {"t_expert",
         {Auto("No"), Text("operid", AccountIdLength), Text("DeptID", 4), Text("ExpName", 60),
          Text("Intro", 500), Bool("Sex"), Text("IdCard", 30), Text("Phone1", 30),
          Text("Mobile1", 30), Date("Birthday"), Int("Age"), Text("Addr", 100), Int("TradeMethod"),
          Text("TradeGoods", 300), Text("Photo", 200), Date("RegDate"), Text("Notes", 500),
          Text("ExpCard", 30)},
         {"ix_expert_oper(operid)"}},
        {"T_Dept",
         {Key("DeptID", 4), Text("DeptName", 100), Text("DeptEnumModule", 100), Int("ChatRoomNums"),
          Int("ChatManNums"), Text("Notes", 100), Int("SmsNum")},
         {}},
        {"T_OperType", {{"TypeID", TKind::Int, 0, true}, Text("TypeName", 50)}, {}},
        {"T_Belong", {Key("BID", 10), Text("BName", 100), Text("Notes", 100)}, {}},
        {"t_userrel",
         {Text("expertid", AccountIdLength), Text("custid", AccountIdLength), Int("GetSms")},
         {"ix_userrel_expert(expertid, custid)", "ix_userrel_cust(custid)"}},
        {"t_login_log",
         {Auto("ID"), Text("operid", AccountIdLength), Date("UpLoginDate"), Date("DownLoginDate"),
          Int("OnLineTimes")},
         {"ix_login_log_oper(operid, UpLoginDate)", "ix_login_log_up(UpLoginDate, operid)"}},
        {"t_goods",
         {Key("TypeEN", 20), Text("Type", 50), Text("Unit", 20), Text("Belong", 50)},
         {"ix_goods_belong(Belong)"}},
        {"T_SmsManage_Dept",
         {Auto("PID"), Date("IDate"), Text("IDeptID", 4), Int("INums"), Text("IRemark", 500)},
         {}},
        {"T_SmsManage_Operator",
         {Auto("PID"), Date("IDate"), Text("IOperID", AccountIdLength), Int("INums"),
          Text("IRemark", 500)},
         {}},
        {"T_ChatRoom",
         {Auto("RoomID"), Text("RoomName", 50), Text("UserID", AccountIdLength),
          Text("CreateTime", 50), Date("SDate"), Date("EDate"), Text("Belong", 500),
          Text("RoomPwd", 0), Text("RoomMark", 500), Text("AssistantList", 100), Int("PVisits"),
          Int("CType")},
         {}},
    };
    return All;
}

// SQL Server gets nvarchar, bit and IDENTITY; PostgreSQL gets timestamp and serial; SQLite gets
// the rest. Text of 30 becomes varchar(30) or nvarchar(30), and Text of 0 becomes text or
// nvarchar(max).
QString ColumnType(const TColumn& C, TBackOfficeEngine Engine)
{
    const bool Pg = Engine == TBackOfficeEngine::PostgreSQL;
    const bool Ms = Engine == TBackOfficeEngine::SqlServer;
    switch (C.Kind) {
    case TKind::Text:
        if (C.Length == 0)
            return Ms ? QStringLiteral("nvarchar(max)") : QStringLiteral("text");
        return QStringLiteral("%1(%2)").arg(Ms ? u"nvarchar" : u"varchar").arg(C.Length);
    case TKind::Bool:
        return Ms ? QStringLiteral("bit") : QStringLiteral("boolean");
    case TKind::Int:
        return QStringLiteral("integer");
    case TKind::DateTime:
        return Pg ? QStringLiteral("timestamp") : QStringLiteral("datetime");
    case TKind::AutoKey:
        if (Pg)
            return QStringLiteral("serial PRIMARY KEY");
        if (Ms)
            return QStringLiteral("integer IDENTITY(1,1) PRIMARY KEY");
        return QStringLiteral("integer PRIMARY KEY AUTOINCREMENT");
    }
    return {};
}

// Lists each column with its type, then one PRIMARY KEY clause over the Key columns in their
// order; a table without Key columns, such as t_userrel, gets none. On PostgreSQL, T_Belong gives
// CREATE TABLE T_Belong (BID varchar(10), BName varchar(100), Notes varchar(100), PRIMARY KEY
// (BID)).
QString CreateTable(const TTable& T, TBackOfficeEngine Engine)
{
    QStringList Parts;
    QStringList Keys;
    for (const TColumn& C : T.Columns) {
        Parts << QStringLiteral("%1 %2").arg(QLatin1String(C.Name), ColumnType(C, Engine));
        if (C.Key)
            Keys << QLatin1String(C.Name);
    }
    if (!Keys.isEmpty())
        Parts << QStringLiteral("PRIMARY KEY (%1)").arg(Keys.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QLatin1String(T.Name), Parts.join(QStringLiteral(", ")));
}

// ix_custtrace_cust(CustNo, tracedate) on t_custtrace gives CREATE INDEX ix_custtrace_cust ON
// t_custtrace (CustNo, tracedate). It has no IF NOT EXISTS, as it runs only right after its own
// table was made.
QString CreateIndex(const TTable& T, const char* Index)
{
    const QString I = QLatin1String(Index);
    const qsizetype Open = I.indexOf(QLatin1Char('('));
    return QStringLiteral("CREATE INDEX %1 ON %2 %3")
        .arg(I.left(Open), QLatin1String(T.Name), I.mid(Open));
}

// A record trades one of the filter's goods when this returns a row; codes compare without
// regard to case and the lists may be separated by commas or blanks.
const char* PgGoodsFunction = R"SQL(
CREATE OR REPLACE FUNCTION ufn_GetTradeGoods(goods text, filter text)
RETURNS TABLE(code text) LANGUAGE sql IMMUTABLE AS $$
  SELECT g FROM regexp_split_to_table(lower(coalesce(goods, '')), '[ ,]+') AS g
  WHERE g <> '' AND g IN (SELECT f FROM regexp_split_to_table(lower(coalesce(filter, '')), '[ ,]+') AS f)
$$)SQL";

// On failure, Error gets the engine's message followed by the statement in parentheses, so the
// message shows which statement failed.
bool RunSchemaStatement(QSqlQuery& Query, const QString& Sql, QString* Error)
{
    if (Query.exec(Sql))
        return true;
    if (Error)
        *Error = Query.lastError().text() + QStringLiteral(" (") + Sql + QLatin1Char(')');
    return false;
}

// Makes only the tables named in Missing, each followed at once by its indexes, and stops at the
// first failure. Names compare with their case as given, which matches MissingTables, since it
// returns the names exactly as TableNames spells them.
bool CreateTables(QSqlDatabase Db, TBackOfficeEngine Engine, const QStringList& Missing,
                  QString* Error)
{
    QSqlQuery Query(Db);
    for (const TTable& T : Tables()) {
        if (!Missing.contains(QLatin1String(T.Name)))
            continue;
        if (!RunSchemaStatement(Query, CreateTable(T, Engine), Error))
            return false;
        for (const char* Index : T.Indexes)
            if (!RunSchemaStatement(Query, CreateIndex(T, Index), Error))
                return false;
    }
    return true;
}

// Made or replaced on every run: a database may hold the tables without the function or the
// goods indexes (made by hand or by an older tool), and every goods filter would fail or scan
// there. The indexes answer GoodsCondition; the columns keep their text as it was.
bool CreateFunctions(QSqlDatabase Db, TBackOfficeEngine Engine, QString* Error)
{
    // Other engines need neither the function nor the array indexes: GoodsCondition builds their
    // filter from the dialect's ListHoldsCode.
    if (Engine != TBackOfficeEngine::PostgreSQL)
        return true;
    QSqlQuery Query(Db);
    if (!RunSchemaStatement(Query, QString::fromLatin1(PgGoodsFunction), Error))
        return false;
    // Each GIN index is on the very expression GoodsArray gives the && filter, so the filter can
    // use it. The inner parentheses make it an expression index.
    for (const auto& [Index, Table] :
         {std::pair{"ix_customer_goods", "t_customer"}, {"ix_expert_goods", "t_expert"}})
        if (!RunSchemaStatement(
                Query,
                QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3))")
                    .arg(QLatin1String(Index), QLatin1String(Table),
                         GoodsArray(QStringLiteral("TradeGoods"))),
                Error))
            return false;
    return true;
}

// The customers-per-day chart reads the periods by day; an index on the day itself hands them
// over grouped, where one on the time would leave every period of the range to sort. Made on
// every run, as databases made before it lack it. SQL Server indexes no expressions.
bool CreateDayIndex(QSqlDatabase Db, TBackOfficeEngine Engine, QString* Error)
{
    if (Engine == TBackOfficeEngine::SqlServer)
        return true;
    QSqlQuery Query(Db);
    // The dialect's DayOf, with UpLoginDate filled in, gives the day expression; it is wrapped in
    // parentheses as an expression index needs, and operid follows as a second column.
    return RunSchemaStatement(
        Query,
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_login_log_day ON t_login_log "
                       "((%1), operid)")
            .arg(TSqlDialect::Of(Engine).DayOf.arg(QStringLiteral("UpLoginDate"))),
        Error);
}

} // namespace

QStringList TBackOfficeSchema::TableNames()
{
    QStringList Names;
    for (const TTable& T : Tables())
        Names << QLatin1String(T.Name);
    return Names;
}

// Names are compared in lower case, since Db.tables() may report them in another case than
// declared (PostgreSQL folds unquoted names to lower case). A missing table is returned in its
// declared spelling.
QStringList TBackOfficeSchema::MissingTables(QSqlDatabase Db)
{
    QStringList Present;
    for (const QString& T : Db.tables())
        Present << T.toLower();
    QStringList Missing;
    for (const QString& T : TableNames())
        if (!Present.contains(T.toLower()))
            Missing << T;
    return Missing;
}

TBackOfficeSchema::TResult TBackOfficeSchema::Create(QSqlDatabase Db, TBackOfficeEngine Engine,
                                                     QString* Error)
{
    // Missing is read before the transaction, and it decides the result as well as what gets made.
    const QStringList Missing = MissingTables(Db);
    if (!Db.transaction()) {
        if (Error)
            *Error = Db.lastError().text();
        return TResult::Failed;
    }
    // The steps run in order and stop at the first failure, commit included; a failing step leaves
    // its own message in Error.
    if (!CreateTables(Db, Engine, Missing, Error) || !CreateFunctions(Db, Engine, Error) ||
        !CreateDayIndex(Db, Engine, Error) || !Db.commit()) {
        // Error is taken from the connection only when no step wrote one, as when commit fails; a
        // caller's Error that is not empty on entry is kept instead.
        if (Error && Error->isEmpty())
            *Error = Db.lastError().text();
        Db.rollback();
        return TResult::Failed;
    }
    // AlreadyPresent still means the function and the extra indexes were made or remade.
    if (Missing.isEmpty())
        return TResult::AlreadyPresent;
    // All 13 tables missing means a new database, and the result is Created; if some are missing,
    // say 2 of the 13, it is Completed.
    return Missing.size() == TableNames().size() ? TResult::Created : TResult::Completed;
}
