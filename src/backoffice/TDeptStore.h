#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

struct TDepartment
{
    QString DeptID;
    QString DeptName;
    QString DeptEnumModule;
    QVariant ChatRoomNums; // null when not given
    QVariant ChatManNums;
    QString Notes;
    int SmsNum = 0; // written only by top-ups
};

// The departments staff maintain. A department's accounts are never touched here: they keep
// their department id when it is deleted.
class TDeptStore
{
public:
    explicit TDeptStore(QSqlDatabase Db) : FDb(Db) {}

    // Ordered by DeptID; empty with Error set when the database fails.
    QList<TDepartment> List(QString* Error) const;
    std::optional<TDepartment> Find(const QString& DeptID, QString* Error) const;
    // Inserts when OriginalId is empty, else updates the department that had that id (the id
    // itself may change). The quota is not written: top-ups own it.
    bool Save(const QString& OriginalId, const TDepartment& Dept, QString* Error);
    bool Delete(const QString& DeptID, QString* Error);

private:
    QSqlDatabase FDb;
};
