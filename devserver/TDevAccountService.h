#pragma once

#include <QString>

class TDevServer;
class TDevSession;
struct TDevAccount;
struct TDevRequest;

// Accounts on the loopback server: login, heartbeat, contact lists, presence, do-not-disturb,
// forced log-off and one-to-one talk.
class TDevAccountService
{
public:
    explicit TDevAccountService(TDevServer& Server);

    // errorid a login with these credentials and envelope version gets right now.
    int CheckLogin(const QString& UserId, const QString& Password, int Version) const;

    // The contact list text of the login reply and of 10021: {"userlist":[...]}.
    QString ContactListJson(const TDevAccount& Account) const;

    // Pushes 10025 to every connection of the user and closes them shortly after, so the
    // client reads the reason before the link goes. Returns the connections reached.
    int ForceOffline(const QString& UserId, const QString& Reason);

private:
    void OnHeartbeat(TDevSession& Session, const TDevRequest& Request);
    void OnLogin(TDevSession& Session, const TDevRequest& Request);
    void OnFriendList(TDevSession& Session, const TDevRequest& Request);
    void OnUpdateOauthToken(TDevSession& Session, const TDevRequest& Request);
    void OnNoDisturb(TDevSession& Session, const TDevRequest& Request);
    void OnDisConnectUser(TDevSession& Session, const TDevRequest& Request);
    void OnIMMessage(TDevSession& Session, const TDevRequest& Request);
    void OnIMImageUploadEnd(TDevSession& Session, const TDevRequest& Request);
    void OnSessionLeaving(TDevSession* Session);

    QString LoginReplyJson(const TDevAccount& Account) const;
    // Sends Inner to every logged-in user who has Account among their contacts.
    void SendToWatchers(const TDevAccount& Account, int Protocol, const QString& Inner);
    void AnnouncePresence(const TDevAccount& Account, bool Online);

    TDevServer& FServer;
};
