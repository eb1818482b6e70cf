#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QSqlDatabase>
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
    QVariant Scalar(QSqlDatabase Db, QString* Error, bool* Ok = nullptr) const;
};

// An insert of Values into Columns of Table whose one result row is the new row's generated
// Key. SQL Server names the key in an OUTPUT clause before VALUES; PostgreSQL and SQLite after
// RETURNING.
TSqlStatement InsertReturning(TBackOfficeEngine Engine, const QString& Table,
                              const QStringList& Columns, const QVariantList& Values,
                              const QString& Key);

// Runs Work in one transaction: committed when it returns true, rolled back otherwise, with
// the database's message in Error when Work left none.
bool InTransaction(QSqlDatabase Db, QString* Error, const std::function<bool()>& Work);
