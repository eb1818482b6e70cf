#pragma once

class TDevServer;
class TDevSession;
struct TDevRequest;

// Subscriptions on the loopback server: the expert box of a room (GetBox) and instructions by
// phone from an expert (GetCmdCms). Box subscriptions come from the sample data; a lapsed one
// counts as none.
class TDevBoxService
{
public:
    explicit TDevBoxService(TDevServer& Server);

private:
    void OnGetBox(TDevSession& Session, const TDevRequest& Request);
    void OnCmdCms(TDevSession& Session, const TDevRequest& Request);

    TDevServer& FServer;
};
