#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TBackOfficeViewer.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

struct TStaffAccount
{
    QString OperID;
    QString OperName;
    QString DeptID;
};

struct TTraceReportRow
{
    QString OperName;   // the owner
    QString CustName;   // with the company for company customers
    QString MarketType; // as its label
    QString Mobile1;    // with the company contact's mobile for company customers
    QDateTime Date;
    QString Content;
};

// The wealth advisor a customer account belongs to, as "所属财富顾问" tells it.
struct TCustomerAdvisor
{
    QString BOperID;
    QString OperName;
    QVariant MarketType;
    qint64 Moneys = 0;
};

// "市场类型：【小鱼】  财富顾问：王五【guwen01】  资金量【500000】"
QString AdvisorInfoText(const TCustomerAdvisor& Advisor);

struct TCustTrace
{
    int No = 0;
    int CustNo = 0;
    QDateTime Date;
    QString Content;
};

// Writes of the customer window and the customer dialog. A change of several rows is one
// transaction: it happens whole or not at all, and the database's message comes back.
class TCustomerStore
{
public:
    TCustomerStore(QSqlDatabase Db, TBackOfficeEngine Engine) : FDb(Db), FEngine(Engine) {}

    // The columns of a customer record a dialog may write, as stored.
    static const QStringList& CustomerColumns();

    // The stored columns of one record by No; empty when there is none.
    QVariantMap LoadCustomer(int No, QString* Error) const;
    // Inserts the record when No is 0, else updates it by No; returns the record's No.
    // Fields not among CustomerColumns() are ignored; dates go as QDateTime or QDate. An
    // account that another record already has is refused with a message.
    std::optional<int> SaveCustomer(int No, const QVariantMap& Fields, QString* Error);
    // Each customer and every follow-up of it; the accounts stay.
    bool DeleteCustomers(const QList<int>& Nos, QString* Error);
    bool ChangeOwner(const QList<int>& Nos, const QString& Owner, QString* Error);

    // Staff a customer may be assigned to, as the viewer may choose them: not customers; for
    // customer service not administrators either, and only of his department.
    QList<TStaffAccount> OwnerCandidates(const TBackOfficeViewer& Viewer, QString* Error) const;
    // Customer accounts of the viewer's department without a customer record.
    QList<TStaffAccount> UnlinkedAccounts(const TBackOfficeViewer& Viewer, QString* Error) const;

    // The advisor of the customer whose account is OperID; none without such a customer.
    std::optional<TCustomerAdvisor> AdvisorOf(const QString& OperID, QString* Error) const;

    QList<TCustTrace> Traces(int CustNo, QString* Error) const;
    std::optional<int> SaveTrace(const TCustTrace& Trace, QString* Error);
    bool DeleteTrace(int No, QString* Error);

    // Follow-ups across the customers the viewer may see, narrowed to an owner and the
    // owner's department when given; newest first.
    QList<TTraceReportRow> TraceReport(const TBackOfficeViewer& Viewer, const QString& Owner,
                                       const QString& Dept, QString* Error) const;

private:
    QList<TStaffAccount> Accounts(const QString& Sql, const QVariantList& Values,
                                  QString* Error) const;

    QSqlDatabase FDb;
    TBackOfficeEngine FEngine;
};
