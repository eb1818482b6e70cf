/*
 * Turns an SQL script into an SQLite file. SplitStatements strips "--" comment lines and cuts the
 * text at semicolons that end a line. Fill opens a uniquely named connection on a side file and
 * runs every statement in one transaction through RunAll. Build then swaps the side file in for
 * the target. Any exception is carried past the connection teardown, so the connection is always
 * closed and unregistered before the error reaches the caller.
 */
#include "TDictBuilder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <exception>
#include <stdexcept>

namespace {

QStringList SplitStatements(const QString& Script)
{
    QStringList lines;
    for (const QString& line : Script.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines.append(line);
    QStringList statements;
    // Only a ";" followed by optional spaces, tabs or "\r" and then a line end or the text's end
    // splits statements. In "INSERT INTO t VALUES('a;b');\nSELECT 1;" the inner ";" stays put,
    // giving two statements. Comment lines are dropped first, so a ";" inside them cannot split
    // anything.
    static const QRegularExpression end(QStringLiteral(";[ \\t\\r]*(\\n|$)"));
    for (const QString& part : lines.join(QLatin1Char('\n')).split(end))
        if (!part.trimmed().isEmpty())
            statements.append(part.trimmed());
    return statements;
}

void Fail(const QString& What, const QSqlError& Error)
{
    throw std::runtime_error((What + QStringLiteral(": ") + Error.text()).toStdString());
}

void RunAll(QSqlDatabase& Db, const QStringList& Statements)
{
    // Running everything in one transaction means a failed statement leaves no rows committed, and
    // inserts go much faster than one commit each.
    if (!Db.transaction())
        Fail(QStringLiteral("cannot start the dictionary transaction"), Db.lastError());
    QSqlQuery query(Db);
    for (const QString& statement : Statements)
        if (!query.exec(statement))
            Fail(QStringLiteral("dictionary statement failed [%1]").arg(statement.left(80)),
                 query.lastError());
    if (!Db.commit())
        Fail(QStringLiteral("cannot commit the dictionary"), Db.lastError());
}

void Fill(const QString& File, const QStringList& Statements)
{
    // A fresh UUID name keeps this connection from replacing any other registered connection,
    // including one left by an earlier build.
    const QString name = QStringLiteral("dict-build-") + QUuid::createUuid().toString();
    std::exception_ptr failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(File);
        try {
            if (!db.open())
                Fail(QStringLiteral("cannot create ") + File, db.lastError());
            RunAll(db, Statements);
        } catch (...) {
            failure = std::current_exception();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void TDictBuilder::Build(const QString& Script, const QString& TargetFile)
{
    const QStringList statements = SplitStatements(Script);
    if (statements.isEmpty())
        throw std::runtime_error("the dictionary script holds no statement");
    const QString aside = TargetFile + QStringLiteral(".building");
    // A side file left by an earlier failed build is deleted first, so SQLite starts from an empty
    // file instead of adding to old tables.
    QFile::remove(aside);
    try {
        Fill(aside, statements);
    } catch (...) {
        QFile::remove(aside);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed before the
    // rename.
    QFile::remove(TargetFile);
    if (!QFile::rename(aside, TargetFile)) {
        QFile::remove(aside);
        throw std::runtime_error("cannot move the dictionary into place: " +
                                 TargetFile.toStdString());
    }
}
