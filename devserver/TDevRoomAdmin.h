#pragma once

class TDevServer;
class TDevSession;
struct TDevRequest;

// Creating, editing and deleting rooms on the loopback server. Only customer service (for
// their own department) and administrators may; every client logged in hears the result so
// each hall follows, and a refused request is answered to its sender alone.
class TDevRoomAdmin
{
public:
    explicit TDevRoomAdmin(TDevServer& Server);

private:
    void OnCreateRoom(TDevSession& Session, const TDevRequest& Request);
    void OnEditRoom(TDevSession& Session, const TDevRequest& Request);
    void OnDeleteRoom(TDevSession& Session, const TDevRequest& Request);

    TDevServer& FServer;
};
