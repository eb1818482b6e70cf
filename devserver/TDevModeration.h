#pragma once

#include <QString>

class TDevServer;
class TDevSession;
struct TDevAccount;
struct TDevRequest;
struct TDevRoom;

// Moderation on the loopback server: putting users out of a room, appointing assistants and
// replacing a room's black list or assistant list. Only the room's creator, its assistants and
// the service's staff may; everyone logged in hears the change, so every hall keeps the lists
// its entry check reads.
class TDevModeration
{
public:
    explicit TDevModeration(TDevServer& Server);

private:
    void OnKickUser(TDevSession& Session, const TDevRequest& Request);
    void OnSetAssistant(TDevSession& Session, const TDevRequest& Request);
    void OnChangeBackList(TDevSession& Session, const TDevRequest& Request);
    void OnChangeAssistant(TDevSession& Session, const TDevRequest& Request);
    // The room the request names, when the sender may moderate it.
    TDevRoom* ModeratedRoom(TDevSession& Session, const TDevRequest& Request);
    void Announce(int Protocol, const QString& Inner);

    TDevServer& FServer;
};
