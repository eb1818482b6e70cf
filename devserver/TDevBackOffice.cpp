/*
 * Merges the back-office database into the loopback server's data and keeps its login log.
 * MergeInto copies departments and operator accounts once. After Watch, each login attempt rereads
 * that user's account through ReadAccounts, and the server's login and leave signals write a
 * t_login_log row. FOpenPeriods maps each logged-in session to its log row ID and login time, so
 * Leaving can close the right row.
 */
#include "devserver/TDevBackOffice.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TSqlStatement.h"
#include "devserver/TDevData.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"

#include <QDebug>

TDevBackOffice::TDevBackOffice(QObject* Parent) : QObject(Parent) {}

bool TDevBackOffice::Open(const TBackOfficeSettings& Settings, const QString& Password,
                          QString& Error)
{
    return FDb.Open(Settings, Password, &Error);
}

bool TDevBackOffice::MergeInto(TDevData& Data, QString& Error)
{
    QSqlQuery Rows;
    if (!TSqlStatement(QStringLiteral("SELECT DeptID, DeptName FROM T_Dept ORDER BY DeptID"))
             .Exec(FDb.Database(), Rows, &Error))
        return false;
    // A department already in the data is kept as it is, and only missing ones are added, with an
    // empty notice.
    while (Rows.next())
        if (!Data.FindDepartment(Rows.value(0).toString()))
            Data.Departments().append(
                {Rows.value(0).toString(), Rows.value(1).toString(), QString()});
    return ReadAccounts(Data, QString(), Error);
}

bool TDevBackOffice::ReadAccounts(TDevData& Data, const QString& OnlyId, QString& Error)
{
    QSqlQuery Rows;
    TSqlStatement Select(
        QStringLiteral("SELECT OperID, OperName, OperSex, Type, EnumModule, DeptID, Mobile1, "
                       "UseFlag, IBTeach, VipSDate, VipEDate, BID, password, IBOperID "
                       "FROM t_operator"));
    if (!OnlyId.isEmpty())
        Select.Add(QStringLiteral(" WHERE OperID = ?"), OnlyId);
    if (!Select.Add(QStringLiteral(" ORDER BY OperID")).Exec(FDb.Database(), Rows, &Error))
        return false;
    // Database values overwrite the fields of accounts already present. Rows whose id is unknown
    // become new accounts.
    while (Rows.next()) {
        const QString Id = Rows.value(0).toString().trimmed();
        // An OperID that is blank after trimming yields no account.
        if (Id.isEmpty())
            continue;
        TDevAccount* A = Data.FindAccount(Id);
        if (!A) {
            Data.Accounts().append(TDevAccount());
            A = &Data.Accounts().last();
            A->UserId = Id;
        }
        A->NickName = Rows.value(1).toString();
        A->Sex = Rows.value(2).toBool() ? 1 : 0;
        A->UserType = Rows.value(3).toInt();
        A->EnumModule = Rows.value(4).toString();
        A->Deptid = Rows.value(5).toString();
        A->PhoneNum = Rows.value(6).toString();
        // Only a non-null false UseFlag bars the account. A NULL UseFlag leaves it allowed.
        A->Barred = !Rows.value(7).isNull() && !Rows.value(7).toBool();
        A->IBTeach = Rows.value(8).toBool();
        A->Vipsdate = SqlValues::DateText(Rows.value(9));
        A->Vipedate = SqlValues::DateText(Rows.value(10));
        A->Belong = Rows.value(11).toString();
        // An empty database password keeps the password the data already had.
        if (!Rows.value(12).toString().isEmpty())
            A->Password = Rows.value(12).toString();
        A->IBOperID = Rows.value(13).toString();
    }
    return true;
}

void TDevBackOffice::Watch(TDevServer& Server)
{
    // Staff change passwords, modules and login rights while the server runs; a login reads
    // its account afresh so they count at once.
    connect(&Server, &TDevServer::LoginRequested, this, [this, &Server](const QString& UserId) {
        QString Error;
        if (!ReadAccounts(Server.Data(), UserId, Error))
            qWarning().noquote() << "back-office account:" << Error;
    });
    connect(&Server, &TDevServer::SessionLoggedIn, this, &TDevBackOffice::LoggedIn);
    connect(&Server, &TDevServer::SessionLeaving, this, &TDevBackOffice::Leaving);
}

void TDevBackOffice::LoggedIn(TDevSession* Session)
{
    const QDateTime Now = QDateTime::currentDateTime();
    QSqlQuery Row;
    QString Error;
    // The insert must return the new row's ID, because Leaving finds the row to close by that ID.
    const bool Ok =
        InsertReturning(FDb.Engine(), QStringLiteral("t_login_log"),
                        {QStringLiteral("operid"), QStringLiteral("UpLoginDate"),
                         QStringLiteral("OnLineTimes")},
                        {Session->UserId(), SqlValues::DateTime(Now), 0}, QStringLiteral("ID"))
            .Exec(FDb.Database(), Row, &Error) &&
        Row.next();
    // If the insert fails, no period is recorded, so Leaving later finds nothing and writes
    // nothing.
    if (!Ok) {
        qWarning().noquote() << "login log:" << Error;
        return;
    }
    FOpenPeriods.insert(Session, {Row.value(0).toInt(), Now});
    QSqlQuery Update;
    // COALESCE makes a NULL count start from 0, so the first login stores 1.
    if (!TSqlStatement(
             QStringLiteral("UPDATE t_operator SET logintimes = COALESCE(logintimes, 0) + 1, "
                            "LoginDate = ? WHERE OperID = ?"),
             {SqlValues::DateTime(Now), Session->UserId()})
             .Exec(FDb.Database(), Update, &Error))
        qWarning().noquote() << "login log:" << Error;
}

void TDevBackOffice::Leaving(TDevSession* Session)
{
    const auto Period = FOpenPeriods.take(Session);
    // A session with no recorded period gets a pair whose ID is 0 from take, so it leaves without
    // an update.
    if (Period.first == 0)
        return;
    const QDateTime Now = QDateTime::currentDateTime();
    QSqlQuery Update;
    QString Error;
    // Minutes are truncated. Example: a 125 s stay stores 2, and a 59 s stay stores 0.
    if (!TSqlStatement(
             QStringLiteral("UPDATE t_login_log SET DownLoginDate = ?, OnLineTimes = ? "
                            "WHERE ID = ?"),
             {SqlValues::DateTime(Now), int(Period.second.secsTo(Now) / 60), Period.first})
             .Exec(FDb.Database(), Update, &Error))
        qWarning().noquote() << "login log:" << Error;
}
