/*
 * Builds every SQL statement the customer list runs, from one viewer, one search filter and one
 * sort. From joins each customer to its own account a and its owner o. It then appends the
 * viewer's limits and the filter's conditions, and Page, Statistics, Record and PositionOf all
 * wrap it. SetFilter checks and trims the search bar's values before Conditions turns them into
 * bound clauses. The sort name is only ever looked up in a fixed map, so the text of a statement
 * comes from this file alone. OrderBy feeds the same order to the page, the position and the outer
 * re-sort.
 */
#include "backoffice/TCustomerQuery.h"

#include "backoffice/GoodsCondition.h"
#include "backoffice/SqlValues.h"
#include "backoffice/TSqlDialect.h"

#include <QHash>

namespace {

QString ListColumns(TBackOfficeEngine Engine)
{
    // tracenum counts the customer's trace rows. state_qq is 1 when both QQ numbers match or both
    // are null or empty. state_mobile1 is 0 whenever either mobile is null, since a comparison
    // with NULL is not true.
    return QStringLiteral(
               "c.No, c.OperID, c.BOperID, c.Property, c.CustName, c.Sex, c.Trait, c.IdCard, "
               "c.Phone1, c.Phone2, c.Mobile1, c.Mobile2, c.Birthday, c.Age, c.Place, c.Addr, "
               "c.PNotes, c.Corp, c.CorpCustName, c.CorpConName, c.CorpAddr, c.CorpPhone1, "
               "c.CorpPhone2, c.CorpMobile1, c.CNotes, c.TradeGoods, c.Moneys, c.TradeNotes, "
               "c.RegDate, c.OpenDate, c.IfTrade, c.IfTalvero, c.TradeMethod, c.Mo, "
               "c.IfCapiManage, c.IfStock, c.MarketType, c.qq, "
               "(SELECT COUNT(*) FROM t_custtrace t WHERE t.CustNo = c.No) AS tracenum, "
               "%1 AS state_talvero, "
               "CASE WHEN COALESCE(a.qq, '') = COALESCE(c.qq, '') THEN 1 ELSE 0 END AS state_qq, "
               "CASE WHEN a.Mobile1 = c.Mobile1 THEN 1 ELSE 0 END AS state_mobile1, "
               "o.DeptID AS deptid, o.OperName AS bopername, a.logintimes AS logintimes, "
               "a.LoginDate AS logindate, a.IBTeach AS ibteach, a.VipSDate AS vipsdate, "
               "a.VipEDate AS vipedate")
        .arg(TSqlDialect::Of(Engine).FlagAsNumber.arg(QStringLiteral("c.IfTalvero")));
}

// Grid field → the expression it sorts by. Only these names reach the statement text.
const QHash<QString, QString>& SortExpressions()
{
    // Plain fields sort by their own customer column. The joined and computed fields sort by the
    // same expressions that ListColumns selects for them.
    static const QHash<QString, QString> Map = [] {
        QHash<QString, QString> M;
        for (const char* C :
             {"OperID",      "RegDate",    "CustName", "Mobile1",      "qq",
              "Moneys",      "MarketType", "Addr",     "Mo",           "PNotes",
              "Sex",         "IfTrade",    "OpenDate", "Age",          "Phone1",
              "Birthday",    "IfTalvero",  "Corp",     "CorpCustName", "CorpConName",
              "CorpMobile1", "CorpPhone1", "CorpAddr", "TradeGoods",   "TradeMethod"})
            M.insert(QString::fromLatin1(C), QStringLiteral("c.") + QString::fromLatin1(C));
        M.insert(QStringLiteral("bopername"), QStringLiteral("o.OperName"));
        M.insert(QStringLiteral("tracenum"),
                 QStringLiteral("(SELECT COUNT(*) FROM t_custtrace t WHERE t.CustNo = c.No)"));
        M.insert(QStringLiteral("logintimes"), QStringLiteral("a.logintimes"));
        M.insert(QStringLiteral("logindate"), QStringLiteral("a.LoginDate"));
        M.insert(QStringLiteral("ibteach"), QStringLiteral("a.IBTeach"));
        M.insert(QStringLiteral("vipsdate"), QStringLiteral("a.VipSDate"));
        M.insert(QStringLiteral("vipedate"), QStringLiteral("a.VipEDate"));
        M.insert(QStringLiteral("deptid"), QStringLiteral("o.DeptID"));
        return M;
    }();
    return Map;
}

// Trims and then parses. Empty text or a decimal like "12.5" gives nullopt.
std::optional<int> WholeNumber(const QString& Text)
{
    bool Ok = false;
    const int V = Text.trimmed().toInt(&Ok);
    return Ok ? std::optional<int>(V) : std::nullopt;
}

} // namespace

TCustomerQuery::TCustomerQuery(TBackOfficeEngine Engine, TBackOfficeViewer Viewer)
    : FEngine(Engine), FViewer(std::move(Viewer))
{}

bool TCustomerQuery::SetFilter(const TCustomerFilter& Filter, QString* Error)
{
    // Works on a copy so the current conditions stay untouched if a check fails.
    TCustomerFilter F = Filter;
    F.Owner = F.Owner.trimmed();
    F.Customer = F.Customer.trimmed();
    F.Goods = F.Goods.trimmed();
    F.Dept = F.Dept.trimmed();
    F.CapitalLeft = F.CapitalLeft.trimmed();
    F.CapitalRight = F.CapitalRight.trimmed();
    for (const QString& Bound : {F.CapitalLeft, F.CapitalRight}) {
        // A bound is checked only when a comparison is chosen, and an empty bound passes here.
        // CapitalCondition then skips any comparison whose bound is missing.
        if (F.Capital != TCapitalCompare::None && !Bound.isEmpty() && !WholeNumber(Bound)) {
            if (Error)
                *Error = QStringLiteral("资金量必须是整数（万元）：") + Bound;
            return false;
        }
    }
    // Any date kind needs both dates, even the kinds that read only one of them.
    if (F.DateKind != TCustomerDateKind::None && (!F.Start.isValid() || !F.End.isValid())) {
        if (Error)
            *Error = QStringLiteral("请选择开始日期和截止日期！");
        return false;
    }
    FFilter = F;
    return true;
}

void TCustomerQuery::ResetFilter()
{
    FFilter = TCustomerFilter();
}

void TCustomerQuery::SetSort(const QString& Column, bool Ascending)
{
    // An unknown name clears the sort, so OrderBy falls back to its default order.
    FSortColumn = SortExpressions().contains(Column) ? Column : QString();
    FSortAscending = Ascending;
}

QStringList TCustomerQuery::SortColumns()
{
    return SortExpressions().keys();
}

TSqlStatement TCustomerQuery::From() const
{
    // WHERE 1 = 1 lets every condition that follows begin with AND.
    TSqlStatement S(QStringLiteral(" FROM t_customer c"
                                   " JOIN t_operator a ON a.OperID = c.OperID"
                                   " JOIN t_operator o ON o.OperID = c.BOperID WHERE 1 = 1"));
    return S.Append(ViewerCondition(FViewer)).Append(Conditions());
}

TSqlStatement TCustomerQuery::ViewerCondition(const TBackOfficeViewer& Viewer)
{
    TSqlStatement S;
    // Types 1, 2 and 4 see customers they own or whose owner reports to them, within their
    // department. Type 3 sees the whole department, and any other type is not limited here.
    switch (Viewer.UserType) {
    case 1:
    case 2:
    case 4:
        S.Add(QStringLiteral(" AND (c.BOperID = ?"), Viewer.UserID)
            .Add(QStringLiteral(" OR o.UpOperID = ?)"), Viewer.UserID)
            .Add(QStringLiteral(" AND o.DeptID = ?"), Viewer.DeptID);
        break;
    case 3:
        S.Add(QStringLiteral(" AND o.DeptID = ?"), Viewer.DeptID);
        break;
    default:
        break;
    }
    return S;
}

TSqlStatement TCustomerQuery::Conditions() const
{
    const TCustomerFilter& F = FFilter;
    TSqlStatement S;
    if (!F.Owner.isEmpty())
        S.Add(QStringLiteral(" AND c.BOperID = ?"), F.Owner);
    if (!F.Customer.isEmpty()) {
        // One prefix is bound four times, once per column. Backslash is declared as the LIKE
        // escape character.
        const QString P = SqlValues::LikePrefix(F.Customer);
        S.Add(QStringLiteral(" AND (c.CustName LIKE ? ESCAPE '\\'"), P)
            .Add(QStringLiteral(" OR c.Mobile1 LIKE ? ESCAPE '\\'"), P)
            .Add(QStringLiteral(" OR c.OperID LIKE ? ESCAPE '\\'"), P)
            .Add(QStringLiteral(" OR c.qq LIKE ? ESCAPE '\\')"), P);
    }
    static const char* const StateColumns[] = {"c.IfTrade", "c.IfCapiManage", "a.IBTeach",
                                               "c.IfTalvero", "c.IfStock"};
    const int State = int(F.State);
    // The state's value indexes StateColumns. Vip (2), for example, gives a.IBTeach = true, and
    // None (-1) adds nothing.
    if (State >= 0 && State < 5)
        S.Add(QStringLiteral(" AND %1 = ?").arg(QLatin1String(StateColumns[State])), true);
    if (F.QQState >= 0)
        S.Add(QStringLiteral(" AND c.Mo = ?"), F.QQState);
    if (F.MarketType >= 0)
        S.Add(QStringLiteral(" AND c.MarketType = ?"), F.MarketType);
    if (F.Property >= 0)
        S.Add(QStringLiteral(" AND c.Property = ?"), F.Property);
    S.Append(GoodsCondition()).Append(DateCondition()).Append(CapitalCondition());
    // A department is ignored unless the viewer is an administrator.
    if (!F.Dept.isEmpty() && FViewer.IsAdministrator())
        S.Add(QStringLiteral(" AND o.DeptID = ?"), F.Dept);
    return S;
}

TSqlStatement TCustomerQuery::GoodsCondition() const
{
    return ::GoodsCondition(FEngine, QStringLiteral("c.TradeGoods"), FFilter.Goods);
}

TSqlStatement TCustomerQuery::DateCondition() const
{
    const TCustomerFilter& F = FFilter;
    TSqlStatement S;
    const QVariant Start = SqlValues::DayStart(F.Start);
    // The end bound of the "between" rows is the end day at 00:00: later that day is outside.
    const QVariant End = SqlValues::DayStart(F.End);
    // The day after the end at 00:00 gives Online a half-open range that covers the whole end day.
    const QVariant DayAfterEnd = SqlValues::DayStart(F.End.addDays(1));
    auto Between = [&](const char* Column) {
        S.Add(QStringLiteral(" AND %1 >= ?").arg(QLatin1String(Column)), Start)
            .Add(QStringLiteral(" AND %1 <= ?").arg(QLatin1String(Column)), End);
    };
    switch (F.DateKind) {
    case TCustomerDateKind::Registered:
        Between("c.RegDate");
        break;
    case TCustomerDateKind::Opened:
        Between("c.OpenDate");
        break;
    case TCustomerDateKind::VipStart:
        Between("a.VipSDate");
        break;
    case TCustomerDateKind::VipEnd:
        Between("a.VipEDate");
        break;
    case TCustomerDateKind::Online:
        // Matches customers with any login record in the range, not only their latest login.
        S.Add(QStringLiteral(" AND EXISTS (SELECT 1 FROM t_login_log l WHERE l.operid = c.OperID"
                             " AND l.UpLoginDate >= ?"),
              Start)
            .Add(QStringLiteral(" AND l.UpLoginDate < ?)"), DayAfterEnd);
        break;
    case TCustomerDateKind::LastLogin:
        // Only the end date counts here: last login before the end day.
        S.Add(QStringLiteral(" AND a.LoginDate < ?"), End);
        break;
    case TCustomerDateKind::None:
        break;
    }
    return S;
}

TSqlStatement TCustomerQuery::CapitalCondition() const
{
    const TCustomerFilter& F = FFilter;
    TSqlStatement S;
    const auto Left = WholeNumber(F.CapitalLeft);
    const auto Right = WholeNumber(F.CapitalRight);
    switch (F.Capital) {
    // Between needs both bounds, and nothing is added if either one is missing.
    case TCapitalCompare::Between:
        if (Left && Right)
            S.Add(QStringLiteral(" AND c.Moneys >= ?"), *Left)
                .Add(QStringLiteral(" AND c.Moneys <= ?"), *Right);
        break;
    case TCapitalCompare::Greater:
        // Greater, Less and Equal compare against the right-hand bound only.
        if (Right)
            S.Add(QStringLiteral(" AND c.Moneys > ?"), *Right);
        break;
    case TCapitalCompare::Less:
        if (Right)
            S.Add(QStringLiteral(" AND c.Moneys < ?"), *Right);
        break;
    case TCapitalCompare::Equal:
        if (Right)
            S.Add(QStringLiteral(" AND c.Moneys = ?"), *Right);
        break;
    case TCapitalCompare::None:
        break;
    }
    return S;
}

QString TCustomerQuery::OrderBy() const
{
    // No is the last key everywhere, so pages never overlap or skip rows of equal keys.
    if (!FSortColumn.isEmpty())
        return QStringLiteral(" ORDER BY %1 %2, c.No")
            .arg(SortExpressions().value(FSortColumn),
                 FSortAscending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    // Default order: owner's department, then owner, then newest registration.
    return QStringLiteral(" ORDER BY o.DeptID, c.BOperID, c.RegDate DESC, c.No");
}

TSqlStatement TCustomerQuery::Page(int Offset, int Limit) const
{
    // The page's keys are chosen first, over narrow rows: the sort then moves four values a
    // row instead of every column, and the follow-up count runs for the page's rows only.
    TSqlStatement Keys(QStringLiteral("SELECT c.No AS pno"));
    // Conditions, the order and the page bounds all sit in the inner query, so the offset applies
    // to the filtered, sorted list.
    Keys.Append(From()).Add(OrderBy());
    // The two dialects bind Offset and Limit in opposite order, matching the order their
    // placeholders appear in the text.
    if (FEngine == TBackOfficeEngine::SqlServer)
        Keys.Add(QStringLiteral(" OFFSET ? ROWS"), Offset)
            .Add(QStringLiteral(" FETCH NEXT ? ROWS ONLY"), Limit);
    else
        Keys.Add(QStringLiteral(" LIMIT ?"), Limit).Add(QStringLiteral(" OFFSET ?"), Offset);
    TSqlStatement S(QStringLiteral("SELECT ") + ListColumns(FEngine) + QStringLiteral(" FROM ("));
    // Joining the keys back gives no guaranteed order, so the outer query sorts again with the
    // same keys.
    return S.Append(Keys)
        .Add(QStringLiteral(") p JOIN t_customer c ON c.No = p.pno"
                            " JOIN t_operator a ON a.OperID = c.OperID"
                            " JOIN t_operator o ON o.OperID = c.BOperID"))
        .Add(OrderBy());
}

TSqlStatement TCustomerQuery::Statistics() const
{
    // SUM is null when no row matches, which the model passes on as CapitalTotal.
    TSqlStatement S(QStringLiteral("SELECT COUNT(*), SUM(c.Moneys)"));
    return S.Append(From());
}

TSqlStatement TCustomerQuery::Record(int No) const
{
    TSqlStatement S(QStringLiteral("SELECT ") + ListColumns(FEngine));
    // The No test is added after the viewer and filter conditions, so a record outside them
    // returns no row.
    return S.Append(From()).Add(QStringLiteral(" AND c.No = ?"), No);
}

TSqlStatement TCustomerQuery::PositionOf(int No) const
{
    // Counting the rows before it in the same order would need the order's keys of that row;
    // numbering the ordered list is simpler and the same on every engine we run.
    TSqlStatement S(QStringLiteral("SELECT n FROM (SELECT c.No AS cno, ROW_NUMBER() OVER (") +
                    OrderBy().mid(1) + QStringLiteral(") - 1 AS n"));
    // Numbers every visible row and then keeps the row for No. A record outside the conditions
    // gives no row, which Scalar returns as null.
    return S.Append(From()).Add(QStringLiteral(") x WHERE cno = ?"), No);
}
