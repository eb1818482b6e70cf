/*
 * Maintains expert records in t_expert, and the expert-to-account relations in t_userrel with
 * their text-message flag. Records travel as maps keyed by Columns(). Save converts each present
 * key through StoredExpertValue, so a dialog may hand in raw widget values. Each relation editor
 * loads its rows through Relations and saves through Replace, which swaps the whole relation set
 * of one account or expert in a single transaction.
 */
#include "backoffice/TExpertStore.h"

#include "backoffice/GoodsCondition.h"
#include "backoffice/SqlValues.h"
#include "backoffice/TSqlStatement.h"

namespace {

// Birthday and RegDate become stored date-times. Sex becomes a bool, or a typed null bool when it
// is missing. Age and TradeMethod become ints, with null or empty text stored as a typed null int.
// Every other column is stored as text.
QVariant StoredExpertValue(const QString& Column, const QVariant& Value)
{
    if (Column == u"Birthday" || Column == u"RegDate")
        return SqlValues::DateTime(SqlValues::ToDateTime(Value));
    if (Column == u"Sex")
        return Value.isNull() ? QVariant(QMetaType::fromType<bool>()) : QVariant(Value.toBool());
    if (Column == u"Age" || Column == u"TradeMethod")
        return Value.isNull() || Value.toString().isEmpty() ? QVariant(QMetaType::fromType<int>())
                                                            : QVariant(Value.toInt());
    return SqlValues::Text(Value.toString());
}

} // namespace

// The suffix depends only on GetSms, so an unrelated account shows the unsubscribed text.
QString TRelationItem::Caption() const
{
    return NickName + QStringLiteral("（") + OperID + QStringLiteral("）") +
           (GetSms ? QStringLiteral("【已经订阅短信指令】")
                   : QStringLiteral("【没有订阅短信指令】"));
}

// The order fixes Load's result indexes, and the names are also the map keys that Save accepts.
const QStringList& TExpertStore::Columns()
{
    static const QStringList C = {
        QStringLiteral("operid"),     QStringLiteral("DeptID"),  QStringLiteral("ExpName"),
        QStringLiteral("Intro"),      QStringLiteral("Sex"),     QStringLiteral("IdCard"),
        QStringLiteral("Phone1"),     QStringLiteral("Mobile1"), QStringLiteral("Birthday"),
        QStringLiteral("Age"),        QStringLiteral("Addr"),    QStringLiteral("TradeMethod"),
        QStringLiteral("TradeGoods"), QStringLiteral("Photo"),   QStringLiteral("RegDate"),
        QStringLiteral("Notes"),      QStringLiteral("ExpCard")};
    return C;
}

QList<TExpertRow> TExpertStore::List(const TBackOfficeViewer& Viewer, const TExpertFilter& F,
                                     QString* Error) const
{
    // The account is matched within the record's department, as the record names both.
    TSqlStatement S(QStringLiteral(
        "SELECT e.No, e.operid, o.OperName, e.ExpName, e.Sex, e.Age, e.TradeMethod, "
        "e.TradeGoods, e.Intro, e.Photo, e.ExpCard FROM t_expert e LEFT JOIN t_operator o ON "
        "o.OperID = e.operid AND o.DeptID = e.DeptID WHERE 1 = 1"));
    // A non-administrator is always limited to his own department. The administrator's department
    // box is applied further down, and only for him.
    if (!Viewer.IsAdministrator())
        S.Add(QStringLiteral(" AND e.DeptID = ?"), Viewer.DeptID);
    // A prefix match on the nickname, with backslash as the escape character for the pattern
    // SqlValues::LikePrefix builds.
    if (!F.NickName.trimmed().isEmpty())
        S.Add(QStringLiteral(" AND o.OperName LIKE ? ESCAPE '\\'"),
              SqlValues::LikePrefix(F.NickName.trimmed()));
    if (F.TradeMethod)
        S.Add(QStringLiteral(" AND e.TradeMethod = ?"), *F.TradeMethod);
    // GoodsCondition adds the filter on traded goods codes for F.Goods.
    S.Append(GoodsCondition(FEngine, QStringLiteral("e.TradeGoods"), F.Goods));
    if (Viewer.IsAdministrator() && !F.DeptID.trimmed().isEmpty())
        S.Add(QStringLiteral(" AND e.DeptID = ?"), F.DeptID.trimmed());
    S.Add(QStringLiteral(" ORDER BY e.DeptID, e.RegDate DESC, e.No"));
    QList<TExpertRow> Rows;
    QSqlQuery Q;
    if (!S.Exec(FDb, Q, Error))
        return Rows;
    // Sex, Age and TradeMethod stay empty optionals when the stored value is NULL.
    while (Q.next()) {
        TExpertRow R;
        R.No = Q.value(0).toInt();
        R.OperID = Q.value(1).toString();
        R.OperName = Q.value(2).toString();
        R.ExpName = Q.value(3).toString();
        R.Sex = SqlValues::OptionalBool(Q.value(4));
        R.Age = SqlValues::OptionalInt(Q.value(5));
        R.TradeMethod = SqlValues::OptionalInt(Q.value(6));
        R.TradeGoods = Q.value(7).toString();
        R.Intro = Q.value(8).toString();
        R.Photo = Q.value(9).toString();
        R.ExpCard = Q.value(10).toString();
        Rows << R;
    }
    return Rows;
}

QVariantMap TExpertStore::Load(int No, QString* Error) const
{
    QSqlQuery Q;
    QVariantMap R;
    if (!TSqlStatement(QStringLiteral("SELECT No, %1 FROM t_expert WHERE No = ?")
                           .arg(Columns().join(QStringLiteral(", "))),
                       {No})
             .Exec(FDb, Q, Error) ||
        !Q.next())
        return R;
    // No is inserted as an int; every other column keeps the QVariant as read.
    R.insert(QStringLiteral("No"), Q.value(0).toInt());
    for (int I = 0; I < Columns().size(); ++I)
        R.insert(Columns()[I], Q.value(I + 1));
    return R;
}

// Only keys of Fields that appear in Columns() are written, converted in column order.
std::optional<int> TExpertStore::Save(int No, const QVariantMap& Fields, QString* Error)
{
    QStringList Names;
    QVariantList Values;
    for (const QString& C : Columns()) {
        const auto It = Fields.constFind(C);
        if (It == Fields.constEnd())
            continue;
        Names << C;
        Values << StoredExpertValue(C, It.value());
    }
    QSqlQuery Q;
    if (No == 0) {
        // A new record with no known field is refused before any insert is attempted.
        if (Names.isEmpty() ||
            !InsertReturning(FEngine, QStringLiteral("t_expert"), Names, Values,
                             QStringLiteral("No"))
                 .Exec(FDb, Q, Error) ||
            !Q.next())
            return std::nullopt;
        return Q.value(0).toInt();
    }
    // An update with nothing to write returns No without running a statement.
    if (Names.isEmpty())
        return No;
    QStringList Sets;
    for (const QString& N : Names)
        Sets << N + QStringLiteral(" = ?");
    // No is appended after the SET values to fill the WHERE placeholder.
    if (!TSqlStatement(QStringLiteral("UPDATE t_expert SET %1 WHERE No = ?")
                           .arg(Sets.join(QStringLiteral(", "))),
                       Values << No)
             .Exec(FDb, Q, Error))
        return std::nullopt;
    return No;
}

bool TExpertStore::Delete(const QList<int>& Nos, QString* Error)
{
    // Any failed delete makes the whole list fail inside the one transaction.
    return InTransaction(FDb, Error, [&] {
        QSqlQuery Q;
        for (int No : Nos)
            if (!TSqlStatement(QStringLiteral("DELETE FROM t_expert WHERE No = ?"), {No})
                     .Exec(FDb, Q, Error))
                return false;
        return true;
    });
}

bool TExpertStore::SetPhoto(int No, const QString& Photo, QString* Error)
{
    QSqlQuery Q;
    return TSqlStatement(QStringLiteral("UPDATE t_expert SET Photo = ? WHERE No = ?"), {Photo, No})
        .Exec(FDb, Q, Error);
}

QList<std::pair<QString, QString>> TExpertStore::Candidates(const TBackOfficeViewer& Viewer,
                                                            QString* Error) const
{
    // Type 2 accounts of the viewer's department that no t_expert row names yet. A NULL DeptID
    // compares as an empty string.
    return IdNamePairs(QStringLiteral("SELECT OperID, OperName FROM t_operator o WHERE Type = 2 "
                                      "AND COALESCE(DeptID, '') = ? AND NOT EXISTS (SELECT 1 "
                                      "FROM t_expert e WHERE e.operid = o.OperID) "
                                      "ORDER BY DeptID, OperID"),
                       {Viewer.Department()}, Error);
}

QList<std::pair<QString, QString>>
TExpertStore::IdNamePairs(const QString& Sql, const QVariantList& Values, QString* Error) const
{
    QList<std::pair<QString, QString>> R;
    QSqlQuery Q;
    if (!TSqlStatement(Sql, Values).Exec(FDb, Q, Error))
        return R;
    while (Q.next())
        R.append({Q.value(0).toString(), Q.value(1).toString()});
    return R;
}

// The third column is MAX(GetSms) over matching t_userrel rows; it is NULL when no such row
// exists. So Related means a relation row exists, and GetSms means the maximum equals 1.
QList<TRelationItem> TExpertStore::Relations(const QString& Sql, const QVariantList& Values,
                                             QString* Error) const
{
    QList<TRelationItem> R;
    QSqlQuery Q;
    if (!TSqlStatement(Sql, Values).Exec(FDb, Q, Error))
        return R;
    while (Q.next())
        R << TRelationItem{Q.value(0).toString(), Q.value(1).toString(), !Q.value(2).isNull(),
                           Q.value(2).toInt() == 1};
    return R;
}

QList<TRelationItem> TExpertStore::ExpertsOf(const QString& Account, QString* Error) const
{
    // Account is bound twice: once for the subscription subquery and once to find the account's
    // own department.
    return Relations(QStringLiteral("SELECT e.OperID, e.OperName, (SELECT MAX(r.GetSms) FROM "
                                    "t_userrel r WHERE r.expertid = e.OperID AND r.custid = ?) "
                                    "FROM t_operator e WHERE e.Type = 2 AND e.DeptID = "
                                    "(SELECT a.DeptID FROM t_operator a WHERE a.OperID = ?) "
                                    "ORDER BY e.OperID"),
                     {Account, Account}, Error);
}

QList<TRelationItem> TExpertStore::AccountsOf(const QString& Expert, QString* Error) const
{
    // Both Type 1 and Type 4 accounts are listed, ordered by Type and then by id. The expert id is
    // bound twice, like in ExpertsOf.
    return Relations(QStringLiteral("SELECT a.OperID, a.OperName, (SELECT MAX(r.GetSms) FROM "
                                    "t_userrel r WHERE r.expertid = ? AND r.custid = a.OperID) "
                                    "FROM t_operator a WHERE a.Type IN (1, 4) AND a.DeptID = "
                                    "(SELECT e.DeptID FROM t_operator e WHERE e.OperID = ?) "
                                    "ORDER BY a.Type, a.OperID"),
                     {Expert, Expert}, Error);
}

// Column is written into the SQL text, not bound as a parameter. The two callers pass only
// "custid" or "expertid".
bool TExpertStore::Replace(const QString& Column, const QString& Id, const QStringList& Others,
                           bool OthersAreExperts, QString* Error)
{
    return InTransaction(FDb, Error, [&] {
        QSqlQuery Q;
        // Every existing relation of Id is removed first, so an empty Others list leaves Id with
        // no relations.
        if (!TSqlStatement(QStringLiteral("DELETE FROM t_userrel WHERE %1 = ?").arg(Column), {Id})
                 .Exec(FDb, Q, Error))
            return false;
        for (const QString& Other : Others) {
            // Puts the two ids in (expertid, custid) order whichever side Id belongs to. Every
            // re-created relation starts with GetSms 0.
            const QVariantList Pair =
                OthersAreExperts ? QVariantList{Other, Id} : QVariantList{Id, Other};
            if (!TSqlStatement(QStringLiteral("INSERT INTO t_userrel (expertid, custid, GetSms) "
                                              "VALUES (?, ?, 0)"),
                               Pair)
                     .Exec(FDb, Q, Error))
                return false;
        }
        return true;
    });
}

bool TExpertStore::SaveExpertsOf(const QString& Account, const QStringList& Experts, QString* Error)
{
    return Replace(QStringLiteral("custid"), Account, Experts, true, Error);
}

bool TExpertStore::SaveAccountsOf(const QString& Expert, const QStringList& Accounts,
                                  QString* Error)
{
    return Replace(QStringLiteral("expertid"), Expert, Accounts, false, Error);
}

bool TExpertStore::SetGetSms(const QString& Expert, const QString& Account, bool GetSms,
                             QString* Error)
{
    QSqlQuery Q;
    // Only changes an existing relation; when the pair has no t_userrel row, nothing is written.
    return TSqlStatement(QStringLiteral("UPDATE t_userrel SET GetSms = ? WHERE expertid = ? AND "
                                        "custid = ?"),
                         {GetSms ? 1 : 0, Expert, Account})
        .Exec(FDb, Q, Error);
}

QList<std::pair<QString, QString>> TExpertStore::Subscribers(const QString& Expert,
                                                             QString* Error) const
{
    // Only relations whose GetSms is 1 are returned, joined to the account for its nickname.
    return IdNamePairs(QStringLiteral("SELECT a.OperID, a.OperName FROM t_userrel r JOIN "
                                      "t_operator a ON a.OperID = r.custid WHERE r.expertid = ? "
                                      "AND r.GetSms = 1 ORDER BY a.OperID"),
                       {Expert}, Error);
}
