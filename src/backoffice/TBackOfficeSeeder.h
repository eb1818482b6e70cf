#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Demo rows that match the message server's sample accounts, and generated customers for
// measurements. Every batch runs in one transaction.
class TBackOfficeSeeder
{
public:
    TBackOfficeSeeder(QSqlDatabase Db, TBackOfficeEngine Engine) : FDb(Db), FEngine(Engine) {}

    enum class TResult
    {
        Done,
        AlreadyPresent,
        Failed
    };

    // Departments, user types, institutions, goods, the sample accounts (password "demo123",
    // as in the server's sample file), their customer records, follow-ups and a few weeks of
    // login periods ending Today.
    TResult SeedDemo(const QDate& Today, QString* Error);

    // Count customers with accounts "000001".., owned in turn by the staff of the demo, each
    // with TracesPerCustomer follow-ups and LoginsPerCustomer login periods spread over the
    // year before Today. The rows are made by the database itself, so a hundred thousand
    // take seconds, not minutes.
    TResult GenerateCustomers(int Count, int TracesPerCustomer, int LoginsPerCustomer,
                              const QDate& Today, QString* Error);

private:
    bool InsertDemoRows(const QDate& Today, QString* Error);
    bool Generate(int Count, int Traces, int Logins, const QDate& Today, QString* Error);
    QString Series(const QString& Name, const QString& Limit) const;
    QString Pad6(const QString& Expr) const;
    QString DaysBefore(const QString& Day, const QString& DaysExpr,
                       const QString& MinutesExpr) const;

    QSqlDatabase FDb;
    TBackOfficeEngine FEngine;
};
