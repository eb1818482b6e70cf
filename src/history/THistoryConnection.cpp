#include "THistoryConnection.h"

#include "THistorySchema.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("quillon.history.%1").arg(counter.fetchAndAddRelaxed(1));
}

THistoryFault Fail(const QSqlQuery& Query, QString* Error)
{
    if (Error)
        *Error = Query.lastError().text();
    const THistoryFault fault = ClassifyHistoryError(Query.lastError());
    return fault == THistoryFault::None ? THistoryFault::Other : fault;
}

// The write-ahead log keeps every committed row through a crash of the program, and a full
// sync keeps it through a crash of the machine; saves are batched, so the sync is paid once
// per batch. Readers see the last commit without waiting for the writer.
//
// The switch to WAL needs the file to itself, and SQLite refuses it at once, without waiting,
// while another connection is using the file: the writer and a reader opening a new file at
// the same moment would each refuse the other's. A file keeps its mode, so only a file not yet
// switched is asked, and the program's own connections take turns at it; once a connection is
// open, the file is in WAL mode.
THistoryFault UseWriteAheadLog(QSqlQuery& Query, QString* Error)
{
    static QMutex turn;
    const QMutexLocker lock(&turn);
    if (!Query.exec(QStringLiteral("PRAGMA journal_mode")) || !Query.next())
        return Fail(Query, Error);
    if (Query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 &&
        !Query.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        return Fail(Query, Error);
    return THistoryFault::None;
}

// A later version's file is left as it is: tables made here could clash with its layout.
THistoryFault CheckFile(QSqlDatabase& Db, QString* Error)
{
    QSqlQuery query(Db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return Fail(query, Error);
    if (query.value(0).toInt() > THistorySchema::LayoutVersion) {
        if (Error)
            *Error = QStringLiteral("layout version %1").arg(query.value(0).toInt());
        return THistoryFault::NewerLayout;
    }
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
        return Fail(query, Error);
    const QString verdict = query.value(0).toString();
    if (verdict != QLatin1String("ok")) {
        if (Error)
            *Error = verdict;
        return THistoryFault::Damaged;
    }
    return THistoryFault::None;
}

THistoryFault Configure(QSqlDatabase& Db, bool Check, QString* Error)
{
    QSqlQuery query(Db);
    if (const THistoryFault fault = UseWriteAheadLog(query, Error); fault != THistoryFault::None)
        return fault;
    if (!query.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return Fail(query, Error);
    if (Check) {
        if (const THistoryFault fault = CheckFile(Db, Error); fault != THistoryFault::None)
            return fault;
        // A file that cannot be written answers the pragmas without complaint; taking the
        // write lock shows it now rather than at the first row.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return Fail(query, Error);
        query.exec(QStringLiteral("ROLLBACK"));
    }
    if (!THistorySchema::Ensure(Db, Error))
        return THistoryFault::Other;
    return THistoryFault::None;
}

} // namespace

THistoryConnection::THistoryConnection() : FName(NextConnectionName()) {}

THistoryConnection::~THistoryConnection()
{
    Close();
}

bool THistoryConnection::Open(const QString& File, QString* Error, bool Check)
{
    Close();
    FFault = THistoryFault::None;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(QUrl::fromLocalFile(File).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        if (!db.open()) {
            failure = db.lastError().text();
            FFault = ClassifyHistoryError(db.lastError());
        } else if (FFault = Configure(db, Check, &failure); FFault != THistoryFault::None) {
            db.close();
        }
    }
    if (!failure.isEmpty() || FFault != THistoryFault::None) {
        if (FFault == THistoryFault::None)
            FFault = THistoryFault::Other;
        QSqlDatabase::removeDatabase(FName);
        if (Error)
            *Error = failure;
        return false;
    }
    FFile = File;
    FOpen = true;
    return true;
}

void THistoryConnection::Close()
{
    if (!FOpen)
        return;
    QSqlDatabase::database(FName, false).close();
    QSqlDatabase::removeDatabase(FName);
    FOpen = false;
    FFile.clear();
}

QSqlDatabase THistoryConnection::Database() const
{
    return QSqlDatabase::database(FName, false);
}
