#pragma once

#include "backoffice/TBackOfficeViewer.h"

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

// Accounts of every user type (t_operator). The staff never read or write a password here
// except through SetPassword: a reset by the administrator or the user's own change.
class TOperatorStore
{
public:
    explicit TOperatorStore(QSqlDatabase Db) : FDb(Db) {}

    // The grid's and the input panel's columns, named as in the table, plus "typename",
    // "deptname", "custname" and "deptsmsnum" (the department's quota, shown beside the row
    // without asking the database again on every move).
    static const QStringList& ListColumns();
    // The columns the input panel writes.
    static const QStringList& EditableColumns();

    // Every account, or for anybody but the administrator those of his department that are
    // not administrators; newest registration first.
    QList<QVariantMap> List(const TBackOfficeViewer& Viewer, const TOperatorFilter& Filter,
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
