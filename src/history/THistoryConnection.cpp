#include "THistoryConnection.h"

#include "THistorySchema.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("quillon.history.%1").arg(counter.fetchAndAddRelaxed(1));
}

// The write-ahead log keeps every committed row through a crash of the program, and a full
// sync keeps it through a crash of the machine; saves are batched, so the sync is paid once
// per batch. Readers see the last commit without waiting for the writer.
bool Configure(QSqlDatabase& Db, QString* Error)
{
    QSqlQuery query(Db);
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
        if (!query.exec(QString::fromLatin1(pragma))) {
            if (Error)
                *Error = query.lastError().text();
            return false;
        }
    }
    return THistorySchema::Ensure(Db, Error);
}

} // namespace

THistoryConnection::THistoryConnection() : FName(NextConnectionName()) {}

THistoryConnection::~THistoryConnection()
{
    Close();
}

bool THistoryConnection::Open(const QString& File, QString* Error)
{
    Close();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(QUrl::fromLocalFile(File).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        if (!db.open())
            failure = db.lastError().text();
        else if (!Configure(db, &failure))
            db.close();
    }
    if (!failure.isEmpty()) {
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
