#pragma once

#include "devserver/TDevAccount.h"
#include "devserver/TDevDepartment.h"
#include "devserver/TDevRoom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Everything the loopback server knows before anyone connects: server settings sent with the
// login reply, departments, accounts and rooms. Loaded from a JSON file of our own (strict
// JSON, unlike the wire) and then changed in memory only.
class TDevData
{
public:
    static std::optional<TDevData> LoadFromFile(const QString& FileName, QString& Error);
    static std::optional<TDevData> LoadFromJson(const QByteArray& Json, QString& Error);

    // Text settings of the login reply (ftphost, imagewebroot, systemnotice ...); empty when
    // the file leaves one out.
    QString Setting(const QString& Key) const { return FSettings.value(Key); }
    int FtpPort() const { return FFtpPort; }
    // Replaces one setting of the login reply, so a test can point clients at the FTP and HTTP
    // servers it started ("ftpport" takes a number).
    void SetSetting(const QString& Key, const QString& Value);

    QList<TDevAccount>& Accounts() { return FAccounts; }
    const QList<TDevAccount>& Accounts() const { return FAccounts; }
    QList<TDevDepartment>& Departments() { return FDepartments; }
    QList<TDevRoom>& Rooms() { return FRooms; }
    const QList<TDevRoom>& Rooms() const { return FRooms; }

    // User IDs are compared without regard to case, as the client does.
    TDevAccount* FindAccount(const QString& UserId);
    const TDevAccount* FindAccount(const QString& UserId) const;
    TDevRoom* FindRoom(const QString& Deptid, int RoomID);
    const TDevDepartment* FindDepartment(const QString& Deptid) const;

    // The accounts that Account sees in its contact tree: its explicit list when the data
    // gives one, otherwise the people its user type works with.
    QList<const TDevAccount*> ContactsOf(const TDevAccount& Account) const;

private:
    bool IsDefaultContact(const TDevAccount& Me, const TDevAccount& Other) const;

    QHash<QString, QString> FSettings;
    int FFtpPort = 21;
    QList<TDevDepartment> FDepartments;
    QList<TDevAccount> FAccounts;
    QList<TDevRoom> FRooms;
};
