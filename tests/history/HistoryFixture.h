#pragma once

#include "core/TMessageItem.h"
#include "core/TOrderItem.h"
#include "core/TPathInfo.h"
#include "history/TDataManage.h"
#include "support/TempDir.h"

#include <QSqlDatabase>
#include <QStringList>
#include <memory>

namespace quillon::test {

// A program folder in a temporary directory with a store whose user has a history file.
struct HistoryStore
{
    explicit HistoryStore(const QString& User = QStringLiteral("me"));

    TempDir Dir;
    TPathInfo Paths;
    std::unique_ptr<TDataManage> Store;

    QString File() const;
};

TMessageItem RoomMessage(int Room, const QString& Dept, const QString& From, const QString& To,
                         const QString& Time, const QString& Content);
TMessageItem TalkMessage(const QString& From, const QString& To, const QString& Time,
                         const QString& Content);
TOrderItem Order(int Room, const QString& Dept, const QString& Time, const QString& Content);

THistoryView RoomView(THistoryType Type, int Room, const QString& Dept,
                      const QString& Me = QStringLiteral("me"));
THistoryView TalkView(const QString& Me, const QString& Other);

// Room 1's public messages of department "D", the view most cases read.
inline const THistoryView PublicOfRoom1 = RoomView(HT_PubMes, 1, QStringLiteral("D"));

// Every page of the view, concatenated in page order, as the rows' contents.
QStringList ContentsOfAllPages(TDataManage& Store, const THistoryView& View);

// A connection of the test's own to a history file, closed with the object.
class RawConnection
{
public:
    explicit RawConnection(const QString& File);
    ~RawConnection();
    QSqlDatabase Db() const;
    QVariant Scalar(const QString& Sql) const;

private:
    QString FName;
};

} // namespace quillon::test
