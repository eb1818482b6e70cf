#pragma once

#include "backoffice/TBackOfficeViewer.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

// The search bar of the account window; empty boxes add nothing.
struct TOperatorFilter
{
    QString OperID;   // begins with
    QString OperName; // begins with
    QString Mobile;   // begins with
    std::optional<int> Type;
};

// One line of the account list: the account as stored, with the names of its type and
// department, its customer's name (empty without a customer record) and its department's
// text-message quota, shown beside the row without asking the database again on every move.
// Nullable columns stay empty rather than reading as zero or false.
struct TOperatorRow
{
    QString OperID;
    QString OperName;
    std::optional<bool> OperSex;
    std::optional<int> Type;
    QString EnumModule;
    QString DeptID;
    QString Notes;
    QString Mobile1;
    std::optional<bool> UseFlag;
    std::optional<bool> IBTeach;
    std::optional<int> SmsNum;
    QDateTime RegDate;
    std::optional<int> LoginTimes;
    QDateTime LoginDate;
    QString UpOperID;
    QString IBOperID;
    QDateTime VipSDate;
    QDateTime VipEDate;
    QString BID;
    QString BIDAdd;
    QString TypeName;
    QString DeptName;
    QString CustName;
    int DeptSmsNum = 0;
};

// Accounts of every user type (t_operator). The staff never read or write a password here
// except through SetPassword: a reset by the administrator or the user's own change.
class TOperatorStore
{
public:
    explicit TOperatorStore(QSqlDatabase Db) : FDb(Db) {}

    // The columns the input panel writes, by their names in the table: the panel's fields are
    // bound to them, so a save hands them over as a map.
    static const QStringList& EditableColumns();

    // Every account, or for anybody but the administrator those of his department that are
    // not administrators; newest registration first.
    QList<TOperatorRow> List(const TBackOfficeViewer& Viewer, const TOperatorFilter& Filter,
                             QString* Error) const;
    bool Exists(const QString& OperID, QString* Error) const;
    // Whether another account than OperID has this mobile number.
    bool MobileTaken(const QString& Mobile, const QString& OperID, QString* Error) const;
    // Inserts (Adding, with today's registration date and login allowed) or updates the
    // account OperID; only EditableColumns() that Fields holds are written (an OperID among
    // them renames the account).
    bool Save(bool Adding, const QString& OperID, const QVariantMap& Fields, QString* Error);
    // The fields of the input panel a viewer may write: only the administrator moves accounts
    // between departments or renames them; others add accounts to their own department.
    static QVariantMap WritableBy(const TBackOfficeViewer& Viewer, bool Adding, QVariantMap Fields);
    // The account and every relation it takes part in, together; its customer and expert
    // records stay.
    bool Delete(const QString& OperID, QString* Error);
    bool SetFlag(const QString& OperID, const QString& Column, bool Value, QString* Error);
    bool SetPassword(const QString& OperID, const QString& Password, QString* Error);

    // Lookups of the input panel and the search bar: (id, name).
    QList<std::pair<QString, QString>> Types(bool WithAdministrator, QString* Error) const;
    QList<std::pair<QString, QString>> Belongs(QString* Error) const;
    QList<std::pair<QString, QString>> Departments(QString* Error) const;
    // The modules a department may grant.
    QString DepartmentModules(const QString& DeptID, QString* Error) const;

private:
    QList<std::pair<QString, QString>> Pairs(const QString& Sql, QString* Error) const;

    QSqlDatabase FDb;
};
