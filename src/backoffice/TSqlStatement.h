#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

// A statement with "?" markers and the values bound to them, in order. Everything that came
// from a user, a setting or another row travels in Values, never in Text.
struct TSqlStatement
{
    TSqlStatement() = default;
    TSqlStatement(QString Sql, QVariantList Bound = {})
        : Text(std::move(Sql)), Values(std::move(Bound))
    {}

    QString Text;
    QVariantList Values;

    TSqlStatement& Add(const QString& Sql)
    {
        Text += Sql;
        return *this;
    }
    TSqlStatement& Add(const QString& Sql, const QVariant& Value)
    {
        Text += Sql;
        Values << Value;
        return *this;
    }
    TSqlStatement& Append(const TSqlStatement& Other)
    {
        Text += Other.Text;
        Values += Other.Values;
        return *this;
    }

    // Prepares and runs it on Db; false with the database's message in Error. Query is left
    // positioned before the first row.
    bool Exec(QSqlDatabase Db, QSqlQuery& Query, QString* Error) const;
    // Runs it and returns the first column of the first row (invalid when there is none).
    // Like Exec, a connection found lost outside a transaction is opened again and the
    // statement run once more.
    QVariant Scalar(QSqlDatabase Db, QString* Error, bool* Ok = nullptr) const;

private:
    bool Run(QSqlDatabase Db, QSqlQuery& Query) const;
};

// While it lives, Db's connection counts as inside a transaction on this thread, so a
// statement that finds the connection lost fails instead of running on a fresh one.
class TTransactionScope
{
public:
    explicit TTransactionScope(const QSqlDatabase& Db);
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;

private:
    QString FName;
};

// What kind of failure a database error is: the three the user can wait out are told apart.
enum class TSqlFailure
{
    ConnectionLost,   // the server went away; the connection opens again on the next statement
    StatementTimeout, // ran past the time limit of the settings
    LockTimeout,      // waited past the limit for rows another connection holds
    Other
};
TSqlFailure ClassifySqlError(const QSqlError& Error);
// The message staff see: the three kinds above in Chinese with the database's own words as
// the reason; anything else as the database put it.
QString SqlErrorText(const QSqlError& Error);

// An insert of Values into Columns of Table whose one result row is the new row's generated
// Key. SQL Server names the key in an OUTPUT clause before VALUES; PostgreSQL and SQLite after
// RETURNING.
TSqlStatement InsertReturning(TBackOfficeEngine Engine, const QString& Table,
                              const QStringList& Columns, const QVariantList& Values,
                              const QString& Key);

// Runs Work in one transaction: committed when it returns true, rolled back otherwise, with
// the database's message in Error when Work left none.
bool InTransaction(QSqlDatabase Db, QString* Error, const std::function<bool()>& Work);
