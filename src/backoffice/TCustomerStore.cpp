/*
 * Reads and writes customer records, their follow-ups (t_custtrace) and the staff lists the
 * customer screens offer, each method building one parameterised TSqlStatement and running it on
 * FDb. Customer records travel as maps keyed by the names in CustomerColumns(): LoadCustomer fills
 * every listed column, while SaveCustomer writes only the listed keys present in the map, turning
 * date columns into stored date-times first. Multi-row changes and the account check of a save run
 * inside one transaction, so a failure leaves no partial change. FEngine picks the engine-specific
 * SQL for row locking and for inserts that return the new No.
 */
#include "backoffice/TCustomerStore.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TCodeTable.h"
#include "backoffice/TCustomerQuery.h"
#include "backoffice/TSqlStatement.h"
#include "backoffice/TWriteTransaction.h"
#include "core/UserType.h"

#include <QSet>
#include <QSqlError>

namespace {

// Columns whose values are normalised through SqlValues before being written; built once on first
// use.
const QSet<QString>& DateColumns()
{
    static const QSet<QString> S = {QStringLiteral("Birthday"), QStringLiteral("RegDate"),
                                    QStringLiteral("OpenDate")};
    return S;
}

// Date columns go through ToDateTime and back through DateTime, so a QDate or QDateTime in the map
// is stored the same way. Any other column's value is passed on unchanged.
QVariant StoredCustomerValue(const QString& Column, const QVariant& Value)
{
    if (DateColumns().contains(Column))
        return SqlValues::DateTime(SqlValues::ToDateTime(Value));
    return Value;
}

} // namespace

// The order matters: LoadCustomer reads result column I + 1 as the I-th name here. Keys of a save
// map that are not listed are never written.
const QStringList& TCustomerStore::CustomerColumns()
{
    static const QStringList Columns = {
        QStringLiteral("OperID"),      QStringLiteral("BOperID"),
        QStringLiteral("Property"),    QStringLiteral("CustName"),
        QStringLiteral("Sex"),         QStringLiteral("Trait"),
        QStringLiteral("IdCard"),      QStringLiteral("Phone1"),
        QStringLiteral("Phone2"),      QStringLiteral("Mobile1"),
        QStringLiteral("Mobile2"),     QStringLiteral("Birthday"),
        QStringLiteral("Age"),         QStringLiteral("Place"),
        QStringLiteral("Addr"),        QStringLiteral("PNotes"),
        QStringLiteral("Corp"),        QStringLiteral("CorpCustName"),
        QStringLiteral("CorpConName"), QStringLiteral("CorpAddr"),
        QStringLiteral("CorpPhone1"),  QStringLiteral("CorpPhone2"),
        QStringLiteral("CorpMobile1"), QStringLiteral("CNotes"),
        QStringLiteral("TradeGoods"),  QStringLiteral("Moneys"),
        QStringLiteral("TradeNotes"),  QStringLiteral("RegDate"),
        QStringLiteral("OpenDate"),    QStringLiteral("IfTrade"),
        QStringLiteral("IfTalvero"),   QStringLiteral("TradeMethod"),
        QStringLiteral("Mo"),          QStringLiteral("IfCapiManage"),
        QStringLiteral("IfStock"),     QStringLiteral("MarketType"),
        QStringLiteral("qq")};
    return Columns;
}

// Joins the market-type label, advisor name, advisor id and amount into one line. For example, a
// Moneys of 500000 is printed as 【500000】 after the 资金量 label.
QString AdvisorInfoText(const TCustomerAdvisor& Advisor)
{
    return QStringLiteral("市场类型：【") +
           CodeTables::Label(TCodeTable::MarketType, Advisor.MarketType) +
           QStringLiteral("】  财富顾问：") + Advisor.OperName + u'【' + Advisor.BOperID + u'】' +
           QStringLiteral("  资金量") + u'【' + QString::number(Advisor.Moneys) + u'】';
}

std::optional<TCustomerAdvisor> TCustomerStore::AdvisorOf(const QString& OperID,
                                                          QString* Error) const
{
    QSqlQuery Query;
    // The LEFT JOIN keeps the customer when BOperID names no operator, leaving OperName empty. A
    // failed query and an unknown OperID both give no advisor; only the failure can set Error.
    if (!TSqlStatement(QStringLiteral("SELECT c.BOperID, o.OperName, c.MarketType, c.Moneys "
                                      "FROM t_customer c LEFT JOIN t_operator o "
                                      "ON o.OperID = c.BOperID WHERE c.OperID = ?"),
                       {OperID})
             .Exec(FDb, Query, Error) ||
        !Query.next())
        return std::nullopt;
    // A NULL Moneys becomes 0. MarketType stays a raw QVariant so AdvisorInfoText can look up its
    // label.
    return TCustomerAdvisor{Query.value(0).toString(), Query.value(1).toString(), Query.value(2),
                            Query.value(3).isNull() ? 0 : Query.value(3).toLongLong()};
}

QVariantMap TCustomerStore::LoadCustomer(int No, QString* Error) const
{
    QVariantMap R;
    QSqlQuery Query;
    // The selected list is No followed by every name in CustomerColumns(), in that order.
    if (!TSqlStatement(QStringLiteral("SELECT No, %1 FROM t_customer WHERE No = ?")
                           .arg(CustomerColumns().join(QStringLiteral(", "))),
                       {No})
             .Exec(FDb, Query, Error) ||
        !Query.next())
        return R;
    R.insert(QStringLiteral("No"), Query.value(0));
    for (int I = 0; I < CustomerColumns().size(); ++I)
        R.insert(CustomerColumns()[I], Query.value(I + 1));
    return R;
}

// Only the keys of Fields that appear in CustomerColumns() are written. Because the loop walks the
// column list, Names and Values stay index-aligned.
std::optional<int> TCustomerStore::SaveCustomer(int No, const QVariantMap& Fields, QString* Error)
{
    QStringList Names;
    QVariantList Values;
    for (const QString& C : CustomerColumns()) {
        const auto It = Fields.constFind(C);
        if (It == Fields.constEnd())
            continue;
        Names << C;
        Values << StoredCustomerValue(C, It.value());
    }
    // A new record with nothing to write is refused without touching the database.
    if (No == 0 && Names.isEmpty())
        return std::nullopt;
    // An existing record with nothing to write is reported as saved without any statement being
    // run.
    if (Names.isEmpty())
        return No;
    // The account check runs only when the map carries a non-empty OperID. A save that leaves
    // OperID out skips it.
    const QString Account = Fields.value(QStringLiteral("OperID")).toString();
    int Saved = No;
    // Two dialogs may offer the same unlinked account at once: the account's row is held
    // while the check and the write run, so the second saver sees the first one's record.
    const bool Ok = InWriteTransaction(FDb, FEngine, Error, [&] {
        QSqlQuery Query;
        if (!Account.isEmpty()) {
            bool Read = false;
            // The locking read of the account's t_operator row is what makes a second saver of the
            // same account wait for this transaction.
            if (!LockingSelect(FEngine, QStringLiteral("OperID"), QStringLiteral("t_operator"),
                               QStringLiteral("OperID"), Account)
                     .Exec(FDb, Query, Error))
                return false;
            // Closes the lock query's result set before the count statement runs on the same
            // connection.
            Query.finish();
            // Counts other records that already use the account. When inserting, No is 0, so the
            // No <> ? condition leaves every existing record in the count.
            const int Others = TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_customer "
                                                            "WHERE OperID = ? AND No <> ?"),
                                             {Account, No})
                                   .Scalar(FDb, Error, &Read)
                                   .toInt();
            // Read tells a failed count apart from a real zero, so a database error aborts the
            // transaction instead of passing the check.
            if (!Read)
                return false;
            // Another record holds the account: the refusal message is put into Error and the
            // transaction is abandoned.
            if (Others > 0) {
                if (Error)
                    *Error = QStringLiteral("该ZIZ账号已有客户资料，请选择其他账号！");
                return false;
            }
        }
        if (No == 0) {
            // The insert returns the generated No. A missing result row is treated as a failure.
            if (!InsertReturning(FEngine, QStringLiteral("t_customer"), Names, Values,
                                 QStringLiteral("No"))
                     .Exec(FDb, Query, Error) ||
                !Query.next())
                return false;
            Saved = Query.value(0).toInt();
            return true;
        }
        // Builds "Col = ?" pairs in the same order as Values. For example, Names {CustName,
        // Birthday} gives "CustName = ?, Birthday = ?".
        QStringList Sets;
        for (const QString& N : Names)
            Sets << N + QStringLiteral(" = ?");
        // No is appended last to fill the WHERE placeholder. It goes onto a copy, so Values itself
        // is never changed inside the lambda.
        return TSqlStatement(QStringLiteral("UPDATE t_customer SET %1 WHERE No = ?")
                                 .arg(Sets.join(QStringLiteral(", "))),
                             QVariantList(Values) << No)
            .Exec(FDb, Query, Error);
    });
    // Saved holds the new No after an insert and the given No after an update.
    return Ok ? std::optional<int>(Saved) : std::nullopt;
}

bool TCustomerStore::DeleteCustomers(const QList<int>& Nos, QString* Error)
{
    // Deletes each customer and then its follow-ups. Any failed statement makes the whole batch
    // fail inside the one transaction.
    return InTransaction(FDb, Error, [&] {
        QSqlQuery Query;
        for (int No : Nos) {
            if (!TSqlStatement(QStringLiteral("DELETE FROM t_customer WHERE No = ?"), {No})
                     .Exec(FDb, Query, Error) ||
                !TSqlStatement(QStringLiteral("DELETE FROM t_custtrace WHERE CustNo = ?"), {No})
                     .Exec(FDb, Query, Error))
                return false;
        }
        return true;
    });
}

// Sets the same owner on every listed record within one transaction; the first failure stops the
// loop.
bool TCustomerStore::ChangeOwner(const QList<int>& Nos, const QString& Owner, QString* Error)
{
    return InTransaction(FDb, Error, [&] {
        QSqlQuery Query;
        for (int No : Nos)
            if (!TSqlStatement(QStringLiteral("UPDATE t_customer SET BOperID = ? WHERE No = ?"),
                               {Owner, No})
                     .Exec(FDb, Query, Error))
                return false;
        return true;
    });
}

// Expects the SQL to select account id, name and department in that order. It returns the rows
// read so far, or an empty list on failure.
QList<TStaffAccount> TCustomerStore::Accounts(const QString& Sql, const QVariantList& Values,
                                              QString* Error) const
{
    QList<TStaffAccount> R;
    QSqlQuery Query;
    if (!TSqlStatement(Sql, Values).Exec(FDb, Query, Error))
        return R;
    while (Query.next())
        R << TStaffAccount{Query.value(0).toString(), Query.value(1).toString(),
                           Query.value(2).toString()};
    return R;
}

QList<TStaffAccount> TCustomerStore::OwnerCandidates(const TBackOfficeViewer& Viewer,
                                                     QString* Error) const
{
    // A customer-service viewer is also shown no Type 99 accounts, and only accounts of his own
    // DeptID. Every other viewer sees all accounts except Type 1 ones.
    if (IsUserType(Viewer.UserType, TUserType::Service))
        return Accounts(QStringLiteral("SELECT OperID, OperName, DeptID FROM t_operator "
                                       "WHERE Type <> 1 AND Type <> 99 AND DeptID = ? "
                                       "ORDER BY DeptID, OperID"),
                        {Viewer.DeptID}, Error);
    return Accounts(QStringLiteral("SELECT OperID, OperName, DeptID FROM t_operator "
                                   "WHERE Type <> 1 ORDER BY DeptID, OperID"),
                    {}, Error);
}

QList<TStaffAccount> TCustomerStore::UnlinkedAccounts(const TBackOfficeViewer& Viewer,
                                                      QString* Error) const
{
    // Lists Type 1 accounts with no t_customer row pointing at them. COALESCE makes a NULL DeptID
    // compare as an empty string against Viewer.Department().
    return Accounts(QStringLiteral("SELECT OperID, OperName, DeptID FROM t_operator o "
                                   "WHERE Type = 1 AND COALESCE(DeptID, '') = ? AND NOT EXISTS "
                                   "(SELECT 1 FROM t_customer c WHERE c.OperID = o.OperID) "
                                   "ORDER BY DeptID, OperID"),
                    {Viewer.Department()}, Error);
}

QList<TCustTrace> TCustomerStore::Traces(int CustNo, QString* Error) const
{
    QList<TCustTrace> R;
    QSqlQuery Query;
    // Newest first; follow-ups with the same date come in descending No order.
    if (!TSqlStatement(QStringLiteral("SELECT No, CustNo, tracedate, tracecont FROM t_custtrace "
                                      "WHERE CustNo = ? ORDER BY tracedate DESC, No DESC"),
                       {CustNo})
             .Exec(FDb, Query, Error))
        return R;
    while (Query.next())
        R << TCustTrace{Query.value(0).toInt(), Query.value(1).toInt(),
                        SqlValues::ToDateTime(Query.value(2)), Query.value(3).toString()};
    return R;
}

// A No of 0 inserts and returns the generated No. Any other No updates that follow-up and returns
// it.
std::optional<int> TCustomerStore::SaveTrace(const TCustTrace& Trace, QString* Error)
{
    QSqlQuery Query;
    if (Trace.No == 0) {
        const TSqlStatement Insert = InsertReturning(
            FEngine, QStringLiteral("t_custtrace"),
            {QStringLiteral("CustNo"), QStringLiteral("tracedate"), QStringLiteral("tracecont")},
            {Trace.CustNo, SqlValues::DateTime(Trace.Date), Trace.Content}, QStringLiteral("No"));
        if (!Insert.Exec(FDb, Query, Error) || !Query.next())
            return std::nullopt;
        return Query.value(0).toInt();
    }
    if (!TSqlStatement(QStringLiteral("UPDATE t_custtrace SET CustNo = ?, tracedate = ?, "
                                      "tracecont = ? WHERE No = ?"),
                       {Trace.CustNo, SqlValues::DateTime(Trace.Date), Trace.Content, Trace.No})
             .Exec(FDb, Query, Error))
        return std::nullopt;
    // Trace.No is returned whenever the UPDATE runs without error, even if no row had that No.
    return Trace.No;
}

bool TCustomerStore::DeleteTrace(int No, QString* Error)
{
    QSqlQuery Query;
    return TSqlStatement(QStringLiteral("DELETE FROM t_custtrace WHERE No = ?"), {No})
        .Exec(FDb, Query, Error);
}

QList<TTraceReportRow> TCustomerStore::TraceReport(const TBackOfficeViewer& Viewer,
                                                   const QString& Owner, const QString& Dept,
                                                   QString* Error) const
{
    // "WHERE 1 = 1" lets every later condition start with " AND". The inner joins drop follow-ups
    // whose customer or owner account has no matching row.
    TSqlStatement S(QStringLiteral(
        "SELECT o.OperName, c.CustName, c.Property, c.Corp, c.MarketType, c.Mobile1, "
        "c.CorpMobile1, t.tracedate, t.tracecont FROM t_custtrace t "
        "JOIN t_customer c ON c.No = t.CustNo JOIN t_operator o ON o.OperID = c.BOperID "
        "WHERE 1 = 1"));
    // The viewer's own visibility condition comes first; owner and department narrowing follow
    // only when they are given.
    S.Append(TCustomerQuery::ViewerCondition(Viewer));
    if (!Owner.isEmpty())
        S.Add(QStringLiteral(" AND c.BOperID = ?"), Owner);
    if (!Dept.isEmpty())
        S.Add(QStringLiteral(" AND o.DeptID = ?"), Dept);
    S.Add(QStringLiteral(" ORDER BY t.tracedate DESC, c.CustName ASC, t.No"));
    QList<TTraceReportRow> R;
    QSqlQuery Query;
    if (!S.Exec(FDb, Query, Error))
        return R;
    while (Query.next()) {
        // A non-zero Property marks a company customer. For such a customer the company name is
        // appended to the name, and the contact's mobile to Mobile1.
        const bool Company = Query.value(2).toInt() != 0;
        TTraceReportRow Row;
        Row.OperName = Query.value(0).toString();
        Row.CustName = Query.value(1).toString();
        Row.Mobile1 = Query.value(5).toString();
        if (Company) {
            Row.CustName += QStringLiteral("【企业名称】：") + Query.value(3).toString();
            Row.Mobile1 += QStringLiteral("【企业联系人手机】：") + Query.value(6).toString();
        }
        Row.MarketType = CodeTables::Label(TCodeTable::MarketType, Query.value(4));
        Row.Date = SqlValues::ToDateTime(Query.value(7));
        Row.Content = Query.value(8).toString();
        R << Row;
    }
    return R;
}
