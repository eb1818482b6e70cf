#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TBackOfficeViewer.h"
#include "backoffice/TSqlStatement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct TLoginPeriod
{
    QString OperID;
    QString OperName;
    int Minutes = 0;
    QDateTime Up;
    QDateTime Down;
};

struct TDayCount
{
    QDate Day;
    int Count = 0;
};

// The server's record of login periods, read by calendar day (both bounds included).
class TLoginLogStore
{
public:
    TLoginLogStore(QSqlDatabase Db, TBackOfficeEngine Engine) : FDb(Db), FEngine(Engine) {}

    // An account's periods newest first, all of them or those that began within the days.
    QList<TLoginPeriod> Periods(const QString& OperID, const std::optional<QDate>& Start,
                                const std::optional<QDate>& End, QString* Error) const;
    int Count(const QString& OperID, const std::optional<QDate>& Start,
              const std::optional<QDate>& End, QString* Error) const;

    // Customers on line per day, each counted once a day: the owner's customers when Owner is
    // set, else a wealth advisor's own, else all. Days without logins have no entry.
    QList<TDayCount> CustomersPerDay(const TBackOfficeViewer& Viewer, const QString& Owner,
                                     const QDate& Start, const QDate& End, QString* Error) const;
    TSqlStatement CustomersPerDayStatement(const TBackOfficeViewer& Viewer, const QString& Owner,
                                           const QDate& Start, const QDate& End) const;

private:
    QVariant DayValue(const QDate& Day) const;

    QSqlDatabase FDb;
    TBackOfficeEngine FEngine;
};
