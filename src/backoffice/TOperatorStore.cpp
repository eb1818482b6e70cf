/*
 * Reads and writes accounts in t_operator through parameterised TSqlStatement calls. List joins
 * each account with its type, department and customer names, limited by the viewer's department
 * and the search filter. Save turns the input panel's field map into an INSERT or an UPDATE over
 * EditableColumns, converting each value with StoredOperatorValue. Save does not check the viewer;
 * WritableBy is what strips the fields a non-administrator may not write.
 */
#include "backoffice/TOperatorStore.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TSqlStatement.h"

#include <QSet>

namespace {

// The columns stored as date-times; their values are normalised through SqlValues before binding.
bool IsDate(const QString& Column)
{
    static const QSet<QString> Dates = {QStringLiteral("RegDate"), QStringLiteral("LoginDate"),
                                        QStringLiteral("VipSDate"), QStringLiteral("VipEDate")};
    return Dates.contains(Column);
}

// Converts a panel value to the type its column stores. A null sex, or a null or empty type, binds
// as a typed null, so the column becomes NULL rather than false or 0. Every other column that is
// not a date is stored as text.
QVariant StoredOperatorValue(const QString& Column, const QVariant& Value)
{
    if (IsDate(Column))
        return SqlValues::DateTime(SqlValues::ToDateTime(Value));
    if (Column == u"OperSex")
        return Value.isNull() ? QVariant(QMetaType::fromType<bool>()) : QVariant(Value.toBool());
    if (Column == u"Type")
        return Value.isNull() || Value.toString().isEmpty() ? QVariant(QMetaType::fromType<int>())
                                                            : QVariant(Value.toInt());
    return SqlValues::Text(Value.toString());
}

} // namespace

// Save walks this list rather than the map, so map keys outside it are ignored and only these
// fixed names are ever spliced into statement text. The list order is also the column order of the
// INSERT or UPDATE.
const QStringList& TOperatorStore::EditableColumns()
{
    static const QStringList Columns = {
        QStringLiteral("OperID"),   QStringLiteral("OperName"),  QStringLiteral("Type"),
        QStringLiteral("Notes"),    QStringLiteral("DeptID"),    QStringLiteral("OperSex"),
        QStringLiteral("Mobile1"),  QStringLiteral("UpOperID"),  QStringLiteral("IBOperID"),
        QStringLiteral("VipSDate"), QStringLiteral("VipEDate"),  QStringLiteral("BID"),
        QStringLiteral("BIDAdd"),   QStringLiteral("EnumModule")};
    return Columns;
}

QList<TOperatorRow> TOperatorStore::List(const TBackOfficeViewer& Viewer,
                                         const TOperatorFilter& Filter, QString* Error) const
{
    TSqlStatement S(QStringLiteral(
        "SELECT o.OperID, o.OperName, o.OperSex, o.Type, o.EnumModule, o.DeptID, o.Notes, "
        "o.Mobile1, o.UseFlag, o.IBTeach, o.SmsNum, o.RegDate, o.logintimes, o.LoginDate, "
        "o.UpOperID, o.IBOperID, o.VipSDate, o.VipEDate, o.BID, o.BIDAdd, t.TypeName, "
        "COALESCE(d.DeptName, ''), c.CustName, COALESCE(d.SmsNum, 0) FROM t_operator o "
        "LEFT JOIN T_OperType t ON t.TypeID = o.Type "
        "LEFT JOIN T_Dept d ON d.DeptID = o.DeptID "
        "LEFT JOIN t_customer c ON c.OperID = o.OperID WHERE 1 = 1"));
    // Anyone but the administrator sees only his own department, and never type 99, the type that
    // Types() leaves out without WithAdministrator.
    if (!Viewer.IsAdministrator())
        S.Add(QStringLiteral(" AND o.DeptID = ?"), Viewer.DeptID)
            .Add(QStringLiteral(" AND o.Type <> 99"));
    // Blank or whitespace-only boxes add nothing. The trimmed text becomes a prefix pattern from
    // SqlValues::LikePrefix, matched with backslash as the escape character, so a box holding " ab
    // " matches values that begin with "ab".
    const auto Begins = [&S](const char* Column, const QString& Text) {
        if (!Text.trimmed().isEmpty())
            S.Add(QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(Column)),
                  SqlValues::LikePrefix(Text.trimmed()));
    };
    Begins("o.OperID", Filter.OperID);
    Begins("o.OperName", Filter.OperName);
    Begins("o.Mobile1", Filter.Mobile);
    // Tests whether a type was chosen, not its value, so type 0 still filters.
    if (Filter.Type)
        S.Add(QStringLiteral(" AND o.Type = ?"), *Filter.Type);
    S.Add(QStringLiteral(" ORDER BY o.RegDate DESC, o.DeptID, o.OperID"));
    QList<TOperatorRow> Rows;
    QSqlQuery Q;
    if (!S.Exec(FDb, Q, Error))
        return Rows;
    using namespace SqlValues;
    // Columns are read by position, so these indexes must follow the SELECT list; adding a column
    // means changing both.
    while (Q.next()) {
        TOperatorRow R;
        R.OperID = Q.value(0).toString();
        R.OperName = Q.value(1).toString();
        R.OperSex = OptionalBool(Q.value(2));
        R.Type = OptionalInt(Q.value(3));
        R.EnumModule = Q.value(4).toString();
        R.DeptID = Q.value(5).toString();
        R.Notes = Q.value(6).toString();
        R.Mobile1 = Q.value(7).toString();
        R.UseFlag = OptionalBool(Q.value(8));
        R.IBTeach = OptionalBool(Q.value(9));
        R.SmsNum = OptionalInt(Q.value(10));
        R.RegDate = ToDateTime(Q.value(11));
        R.LoginTimes = OptionalInt(Q.value(12));
        R.LoginDate = ToDateTime(Q.value(13));
        R.UpOperID = Q.value(14).toString();
        R.IBOperID = Q.value(15).toString();
        R.VipSDate = ToDateTime(Q.value(16));
        R.VipEDate = ToDateTime(Q.value(17));
        R.BID = Q.value(18).toString();
        R.BIDAdd = Q.value(19).toString();
        R.TypeName = Q.value(20).toString();
        R.DeptName = Q.value(21).toString();
        R.CustName = Q.value(22).toString();
        // COALESCE in the query makes an account without a department read 0 here.
        R.DeptSmsNum = Q.value(23).toInt();
        Rows << R;
    }
    return Rows;
}

bool TOperatorStore::Exists(const QString& OperID, QString* Error) const
{
    return TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_operator WHERE OperID = ?"),
                         {OperID})
               .Scalar(FDb, Error)
               .toInt() > 0;
}

// The account's own row is excluded, so saving it with its unchanged number is not a clash.
bool TOperatorStore::MobileTaken(const QString& Mobile, const QString& OperID, QString* Error) const
{
    return TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_operator WHERE Mobile1 = ? "
                                        "AND OperID <> ?"),
                         {Mobile, OperID})
               .Scalar(FDb, Error)
               .toInt() > 0;
}

// Only columns that appear in both EditableColumns and Fields are written. OperID is stored
// trimmed, and every other value goes through StoredOperatorValue. When adding, the new account's
// ID is whatever Fields holds under OperID.
bool TOperatorStore::Save(bool Adding, const QString& OperID, const QVariantMap& Fields,
                          QString* Error)
{
    QStringList Names;
    QVariantList Values;
    for (const QString& C : EditableColumns()) {
        const auto It = Fields.constFind(C);
        if (It == Fields.constEnd())
            continue;
        Names << C;
        Values << (C == u"OperID" ? QVariant(It.value().toString().trimmed())
                                  : StoredOperatorValue(C, It.value()));
    }
    QSqlQuery Q;
    if (Adding) {
        // Defaults every new account starts with. They are appended after the panel's values, in
        // the same order as these names, so each value lines up with its column.
        Names << QStringLiteral("RegDate") << QStringLiteral("UseFlag") << QStringLiteral("IBTeach")
              << QStringLiteral("SmsNum") << QStringLiteral("logintimes");
        Values << SqlValues::DateTime(QDateTime::currentDateTime()) << true << false << 0 << 0;
        const QStringList Marks(Names.size(), QStringLiteral("?"));
        return TSqlStatement(
                   QStringLiteral("INSERT INTO t_operator (%1) VALUES (%2)")
                       .arg(Names.join(QStringLiteral(", ")), Marks.join(QStringLiteral(", "))),
                   Values)
            .Exec(FDb, Q, Error);
    }
    QStringList Sets;
    for (const QString& N : Names)
        Sets << N + QStringLiteral(" = ?");
    // An update with no panel fields would be an empty SET, so it succeeds without touching the
    // database.
    if (Sets.isEmpty())
        return true;
    // The old OperID is appended last, so its value lines up with the WHERE placeholder that
    // follows every SET value.
    return TSqlStatement(QStringLiteral("UPDATE t_operator SET %1 WHERE OperID = ?")
                             .arg(Sets.join(QStringLiteral(", "))),
                         Values << OperID)
        .Exec(FDb, Q, Error);
}

bool TOperatorStore::Delete(const QString& OperID, QString* Error)
{
    // The && skips the account delete if the relation delete fails, and InTransaction receives
    // that result. Relations are removed whether the account is their expert or their customer.
    return InTransaction(FDb, Error, [&] {
        QSqlQuery Q;
        return TSqlStatement(QStringLiteral("DELETE FROM t_userrel WHERE expertid = ? OR "
                                            "custid = ?"),
                             {OperID, OperID})
                   .Exec(FDb, Q, Error) &&
               TSqlStatement(QStringLiteral("DELETE FROM t_operator WHERE OperID = ?"), {OperID})
                   .Exec(FDb, Q, Error);
    });
}

bool TOperatorStore::SetFlag(const QString& OperID, const QString& Column, bool Value,
                             QString* Error)
{
    // Column is spliced into the SQL, so only these two names are accepted; any other returns
    // false without setting Error.
    if (Column != u"UseFlag" && Column != u"IBTeach")
        return false;
    QSqlQuery Q;
    return TSqlStatement(
               QStringLiteral("UPDATE t_operator SET %1 = ? WHERE OperID = ?").arg(Column),
               {Value, OperID})
        .Exec(FDb, Q, Error);
}

bool TOperatorStore::SetPassword(const QString& OperID, const QString& Password, QString* Error)
{
    QSqlQuery Q;
    return TSqlStatement(QStringLiteral("UPDATE t_operator SET password = ? WHERE OperID = ?"),
                         {Password, OperID})
        .Exec(FDb, Q, Error);
}

// Runs Sql as given and reads its first two columns as text; a failed query gives an empty list.
QList<std::pair<QString, QString>> TOperatorStore::Pairs(const QString& Sql, QString* Error) const
{
    QList<std::pair<QString, QString>> R;
    QSqlQuery Q;
    if (!TSqlStatement(Sql).Exec(FDb, Q, Error))
        return R;
    while (Q.next())
        R.append({Q.value(0).toString(), Q.value(1).toString()});
    return R;
}

QList<std::pair<QString, QString>> TOperatorStore::Types(bool WithAdministrator,
                                                         QString* Error) const
{
    return Pairs(WithAdministrator
                     ? QStringLiteral("SELECT TypeID, TypeName FROM T_OperType ORDER BY TypeID")
                     : QStringLiteral("SELECT TypeID, TypeName FROM T_OperType WHERE TypeID <> 99 "
                                      "ORDER BY TypeID"),
                 Error);
}

QList<std::pair<QString, QString>> TOperatorStore::Belongs(QString* Error) const
{
    return Pairs(QStringLiteral("SELECT BID, BName FROM T_Belong ORDER BY BID"), Error);
}

QList<std::pair<QString, QString>> TOperatorStore::Departments(QString* Error) const
{
    return Pairs(QStringLiteral("SELECT DeptID, DeptName FROM T_Dept ORDER BY DeptID"), Error);
}

QString TOperatorStore::DepartmentModules(const QString& DeptID, QString* Error) const
{
    return TSqlStatement(QStringLiteral("SELECT DeptEnumModule FROM T_Dept WHERE DeptID = ?"),
                         {DeptID})
        .Scalar(FDb, Error)
        .toString();
}

QVariantMap TOperatorStore::WritableBy(const TBackOfficeViewer& Viewer, bool Adding,
                                       QVariantMap Fields)
{
    // Fields arrives by value, so the caller's map is untouched. For anyone else DeptID is always
    // dropped. An added account gets the viewer's department instead, and an edit loses OperID as
    // well, so both the department and the ID stay as stored.
    if (Viewer.IsAdministrator())
        return Fields;
    Fields.remove(QStringLiteral("DeptID"));
    if (Adding)
        Fields.insert(QStringLiteral("DeptID"), Viewer.DeptID);
    else
        Fields.remove(QStringLiteral("OperID"));
    return Fields;
}
