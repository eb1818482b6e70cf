#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

class TDevServer;
class TDevSession;
struct TDevAccount;
struct TDevRequest;

// One entry of a user's shared-file list.
struct TDevSharedFile
{
    int ID = 0;
    QString UserId; // owner
    QString FileName;
    qint64 FileSize = 0;
    QString SaveName; // MD5 of the bytes + extension, the name under the owner's share folder
    QString Date;
    QString Pwd;
    QString Mark;
    bool IsOk = false; // the upload was confirmed
};

// Shared-file lists per user, in memory: registering an upload (10027), confirming it (10030),
// changing (10028) and deleting (10029) an entry, and listing a user's files (10031). Files
// are always added to the sender's own list; an entry is changed or deleted only by its owner
// or by customer service and administrators. The bytes themselves travel by FTP and HTTP,
// outside this server.
class TDevFileService
{
public:
    explicit TDevFileService(TDevServer& Server);

    // Longest remark accepted, as the upload dialog allows.
    static constexpr int MaxMarkLength = 200;

    QList<TDevSharedFile> FilesOf(const QString& UserId) const;

private:
    void OnAdd(TDevSession& Session, const TDevRequest& Request);
    void OnUpEnd(TDevSession& Session, const TDevRequest& Request);
    void OnEdit(TDevSession& Session, const TDevRequest& Request);
    void OnDelete(TDevSession& Session, const TDevRequest& Request);
    void OnList(TDevSession& Session, const TDevRequest& Request);

    TDevSharedFile* Find(int ID);
    // The owner of the entry, customer service and administrators.
    static bool MayChange(const TDevAccount& Sender, const TDevSharedFile& File);
    QString ListJson(const QString& UserId, const TDevAccount& Viewer) const;

    TDevServer& FServer;
    QHash<QString, QList<TDevSharedFile>> FLists; // by lower-case owner id
    int FNextID = 1;
};
