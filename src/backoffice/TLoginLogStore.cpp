/*
 * Reads t_login_log through parameterised TSqlStatement objects. Periods and Count share the FROM
 * and WHERE text built by Period, so the count uses the same filter as the listing. Periods adds
 * the operator join by rewriting that shared text. CustomersPerDay runs the statement from
 * CustomersPerDayStatement, which compares an engine-specific day expression with bounds that
 * DayValue binds in the form that expression yields.
 */
#include "backoffice/TLoginLogStore.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TSqlDialect.h"
#include "backoffice/TSqlStatement.h"
#include "core/UserType.h"

namespace {

// The day range applies only when both bounds are set; with just one, every period is kept. End
// becomes exclusive at the start of the next day, so Start = End = day D keeps periods that begin
// from D 00:00 up to, but not including, D+1 00:00.
TSqlStatement Period(const QString& OperID, const std::optional<QDate>& Start,
                     const std::optional<QDate>& End)
{
    TSqlStatement S(QStringLiteral(" FROM t_login_log l WHERE l.operid = ?"), {OperID});
    if (Start && End)
        S.Add(QStringLiteral(" AND l.UpLoginDate >= ?"), SqlValues::DayStart(*Start))
            .Add(QStringLiteral(" AND l.UpLoginDate < ?"), SqlValues::DayStart(End->addDays(1)));
    return S;
}

} // namespace

QList<TLoginPeriod> TLoginLogStore::Periods(const QString& OperID,
                                            const std::optional<QDate>& Start,
                                            const std::optional<QDate>& End, QString* Error) const
{
    TSqlStatement S(QStringLiteral("SELECT l.operid, o.OperName, l.OnLineTimes, l.UpLoginDate, "
                                   "l.DownLoginDate"));
    S.Append(Period(OperID, Start, End));
    // The join is spliced in here rather than in Period, so Count runs without it. This depends on
    // Period's text containing exactly this FROM clause. A period whose account is missing from
    // t_operator is still listed, with an empty name.
    S.Text.replace(
        QStringLiteral(" FROM t_login_log l"),
        QStringLiteral(" FROM t_login_log l LEFT JOIN t_operator o ON o.OperID = l.operid"));
    // ID breaks ties between periods that began at the same moment.
    S.Add(QStringLiteral(" ORDER BY l.UpLoginDate DESC, l.ID DESC"));
    QList<TLoginPeriod> R;
    QSqlQuery Query;
    if (!S.Exec(FDb, Query, Error))
        return R;
    while (Query.next())
        R << TLoginPeriod{Query.value(0).toString(), Query.value(1).toString(),
                          Query.value(2).toInt(), SqlValues::ToDateTime(Query.value(3)),
                          SqlValues::ToDateTime(Query.value(4))};
    return R;
}

int TLoginLogStore::Count(const QString& OperID, const std::optional<QDate>& Start,
                          const std::optional<QDate>& End, QString* Error) const
{
    TSqlStatement S(QStringLiteral("SELECT COUNT(*)"));
    return S.Append(Period(OperID, Start, End)).Scalar(FDb, Error).toInt();
}

TSqlStatement TLoginLogStore::CustomersPerDayStatement(const TBackOfficeViewer& Viewer,
                                                       const QString& Owner, const QDate& Start,
                                                       const QDate& End) const
{
    // Bounded by the day itself rather than by the time, so the index on (day, account) reads
    // the periods already grouped by day and by account: no sort of every period.
    const QString Day = TSqlDialect::Of(FEngine).DayOf.arg(QStringLiteral("l.UpLoginDate"));
    // arg puts the day expression into both %1 markers. The inner query yields one (day, account)
    // row per period, and the outer COUNT(DISTINCT) counts each account once per day. Both day
    // bounds are inclusive.
    TSqlStatement S(QStringLiteral("SELECT d, COUNT(DISTINCT operid) FROM (SELECT %1 AS d, "
                                   "l.operid AS operid FROM t_login_log l WHERE %1 >= ?")
                        .arg(Day),
                    {DayValue(Start)});
    S.Add(QStringLiteral(" AND %1 <= ?").arg(Day), DayValue(End))
        .Add(QStringLiteral(" AND EXISTS (SELECT 1 FROM t_customer c WHERE c.OperID = l.operid"));
    // Owner takes precedence over the viewer's type; with neither, customers of every owner are
    // counted.
    if (!Owner.isEmpty())
        S.Add(QStringLiteral(" AND c.BOperID = ?"), Owner);
    else if (IsUserType(Viewer.UserType, TUserType::Advisor))
        S.Add(QStringLiteral(" AND c.BOperID = ?"), Viewer.UserID);
    // Closes the EXISTS and the derived table x.
    S.Add(QStringLiteral(")) x GROUP BY d ORDER BY d"));
    return S;
}

QVariant TLoginLogStore::DayValue(const QDate& Day) const
{
    // SQLite's day is the text of the stored time's date part; the others compare dates.
    return FEngine == TBackOfficeEngine::SQLite ? QVariant(Day.toString(Qt::ISODate))
                                                : QVariant(Day);
}

QList<TDayCount> TLoginLogStore::CustomersPerDay(const TBackOfficeViewer& Viewer,
                                                 const QString& Owner, const QDate& Start,
                                                 const QDate& End, QString* Error) const
{
    const TSqlStatement S = CustomersPerDayStatement(Viewer, Owner, Start, End);
    QList<TDayCount> R;
    QSqlQuery Query;
    if (!S.Exec(FDb, Query, Error))
        return R;
    while (Query.next())
        R << TDayCount{SqlValues::ToDateTime(Query.value(0)).date(), Query.value(1).toInt()};
    return R;
}
