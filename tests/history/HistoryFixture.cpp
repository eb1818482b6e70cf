/*
 * Fixtures for the history tests. HistoryStore builds a program folder in a temporary directory
 * and opens the test user's history database, throwing if that fails. Factory functions fill
 * messages, orders and views with fixed defaults. ContentsOfAllPages reads a view page by page.
 * RawConnection opens a separate, uniquely named SQLite connection to the same file for direct
 * queries.
 */
#include "HistoryFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace quillon::test {

// Relies on the header declaring Dir before Paths and Paths before Store; if that order changes,
// Paths is built from a directory that does not exist yet.
HistoryStore::HistoryStore(const QString& User)
    : Paths(Dir.path()), Store(std::make_unique<TDataManage>(Paths))
{
    if (!Store->OpenUserDatabase(User))
        throw std::runtime_error("no history file for the test user");
}

QString HistoryStore::File() const
{
    // Valid only after the constructor has opened the user database.
    return Paths.GetUserDataFile(Store->UserID());
}

TMessageItem RoomMessage(int Room, const QString& Dept, const QString& From, const QString& To,
                         const QString& Time, const QString& Content)
{
    TMessageItem item;
    item.RoomID = Room;
    item.Deptid = Dept;
    item.FromUser = From;
    // Deriving the nickname from the sender means "u1" shows as "u1-nick".
    item.FromNickName = From + QStringLiteral("-nick");
    item.ToUser = To;
    item.CreateDate = Time;
    item.Content = Content;
    item.FontString = QStringLiteral(R"({"name":"SimSun","size":9})");
    return item;
}

TMessageItem TalkMessage(const QString& From, const QString& To, const QString& Time,
                         const QString& Content)
{
    // A talk message is a room message with room 0 and an empty department.
    return RoomMessage(0, QString(), From, To, Time, Content);
}

TOrderItem Order(int Room, const QString& Dept, const QString& Time, const QString& Content)
{
    TOrderItem item;
    item.RoomID = Room;
    item.Deptid = Dept;
    item.FromUser = QStringLiteral("expert");
    item.CreateDate = Time;
    item.Content = Content;
    // For content "a", the hidden string is "code-a".
    item.HideString = QStringLiteral("code-") + Content;
    return item;
}

THistoryView RoomView(THistoryType Type, int Room, const QString& Dept, const QString& Me)
{
    THistoryView view;
    view.Type = Type;
    view.RoomID = Room;
    view.DeptID = Dept;
    view.Me = Me;
    return view;
}

THistoryView TalkView(const QString& Me, const QString& Other)
{
    THistoryView view;
    view.Type = HT_ImMes;
    view.Me = Me;
    view.Other = Other;
    return view;
}

QStringList ContentsOfAllPages(TDataManage& Store, const THistoryView& View)
{
    QString error;
    // Errors come back through the string, not as a return value, and are turned into exceptions
    // here.
    const THistoryPager pager = Store.OpenView(View, &error);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    QStringList contents;
    // Pages are numbered from 1 up to PageCount inclusive, and the error is checked after every
    // page.
    for (int page = 1; page <= pager.PageCount(); ++page) {
        for (const THistoryRow& row : Store.LoadPage(pager, page, &error))
            contents << row.Content;
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }
    return contents;
}

RawConnection::RawConnection(const QString& File)
{
    static int counter = 0;
    // Qt needs each connection name to be unique, so every instance takes the next counter value.
    FName = QStringLiteral("history-test-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    db.setDatabaseName(File);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
}

RawConnection::~RawConnection()
{
    // Passing false looks the connection up without opening it; it is closed before its name is
    // removed.
    QSqlDatabase::database(FName, false).close();
    QSqlDatabase::removeDatabase(FName);
}

QSqlDatabase RawConnection::Db() const
{
    return QSqlDatabase::database(FName, false);
}

QVariant RawConnection::Scalar(const QString& Sql) const
{
    QSqlQuery query(Db());
    // Throws both when the query fails and when it returns no rows; otherwise the result is the
    // first column of the first row.
    if (!query.exec(Sql) || !query.next())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query.value(0);
}

} // namespace quillon::test
