/*
 * Gives room-hall tests a logged-in client whose replies are injected by hand instead of coming
 * from a real server. SetUp starts the fake server, writes an options file pointing at it and
 * builds the client; Open then fills in the user's identity, sends the login, waits for its frame,
 * builds and shows the hall, and feeds it a login reply and the room list. Receive packs JSON into
 * a protocol frame and hands it straight to the client, while Sent drains the requests recorded
 * since the last call. TearDown destroys the hall before the client it was built on.
 */
#pragma once

// A room hall over a framing-only server: tests see exactly which requests leave the client.
#include "RoomTestHost.h"
#include "core/TIniFile.h"
#include "net/ProtocolData.h"
#include "net/TVekAppClient.h"
#include "support/FakeMessageServer.h"
#include "support/SentRequests.h"
#include "support/TempDir.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace quillon::test {

// A room's member list: its creator, a customer, customer service, an assistant advisor and
// another advisor.
inline const QString RoomMembersJson =
    QStringLiteral(R"({"userlist":[{"userid":"teacher","usertype":2,"sex":0,"username":"王老师"},)"
                   R"({"userid":"c2","usertype":1,"sex":1,"username":"客户乙"},)"
                   R"({"userid":"kf","usertype":3,"sex":1,"username":"客服"},)"
                   R"({"userid":"helper","usertype":4,"sex":0,"username":"助理甲"},)"
                   R"({"userid":"adv2","usertype":4,"sex":0,"username":"顾问乙"}]})");

// Builds one room-list entry: creator teacher, assistant helper, organisation 0101 and three
// users. BackList is empty unless given, and callers may overwrite fields, such as belong.
inline QJsonObject RoomJson(int ID, const QString& Name, bool NeedPwd, const QString& BackList = {})
{
    return {{"roomid", ID},
            {"roomname", Name},
            {"roomdeptid", "D01"},
            {"createuser", "teacher"},
            {"nickname", QStringLiteral("王老师")},
            {"needpwd", NeedPwd},
            {"belong", "0101"},
            {"assistantlist", "|helper|"},
            {"backlist", BackList},
            {"usercount", 3},
            {"pvisits", 10},
            {"isonline", false}};
}

class HallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server must listen before ClientOptions reads it into the options file that the
        // client loads.
        ASSERT_TRUE(Server.Listen());
        Dir.write(QStringLiteral("TVOption.ini"), ClientOptions(Server));
        Client = std::make_unique<TVekAppClient>(
            nullptr, TServerSettings::Load(TIniFile(Dir.file(QStringLiteral("TVOption.ini")))));
    }

    void TearDown() override
    {
        // The hall was built on *Client, so it goes first.
        Hall.reset();
        Client.reset();
    }

    // Logs in as the given user without a real login reply and opens the hall with the rooms.
    void Open(const QString& UserID, int UserType, const QJsonArray& Rooms)
    {
        // The identity is set directly, because no real login reply fills it in.
        Client->MeInfo().UserId = UserID;
        Client->MeInfo().NickName = UserID + QStringLiteral("昵称");
        Client->MeInfo().UserType = UserType;
        Client->Login();
        // Waits until the server has seen the login frame, so the injected replies arrive after a
        // real request.
        ASSERT_TRUE(Server.WaitForFrames(1));
        Hall = std::make_unique<TfrmChatMain>(*Client, Host);
        Hall->SetSoundPlayer([this](const QString& File) { Sounds.append(File); });
        // Every password prompt returns the test's Password member, so a test sets it before
        // entering a password room.
        Hall->SetPasswordPrompt([this](QWidget*) { return Password; });
        Hall->resize(1000, 700);
        Hall->show();
        // 10001 acknowledges the login and 10009 carries the room list. The hall must list exactly
        // one row per room it was given.
        Receive(10001, {{"ok", true}});
        Receive(10009, {{"roomlist", Rooms}});
        ASSERT_EQ(Hall->ListViewChatList()->topLevelItemCount(), Rooms.size());
        Sent(); // drops the login and connect requests
    }

    void Receive(int Protocol, const QJsonObject& Data)
    {
        // Bypasses the socket: the frame goes straight into the client's receive path, so its
        // handlers run before Receive returns.
        Client->DoReceiveData(PackProtocolData(
            Protocol, QString::fromUtf8(QJsonDocument(Data).toJson(QJsonDocument::Compact))));
    }

    // Takes and clears what the client has sent so far, so each call sees only the requests made
    // since the previous one.
    QList<TSent> Sent() { return Requests.Take(*Client); }

    // Maps a room ID to its list row by scanning the hall's records; returns -1 if no row has that
    // ID.
    int RowOf(int RoomID) const
    {
        for (int i = 0; i < Hall->ListViewChatList()->topLevelItemCount(); ++i)
            if (Hall->RoomRecord(i)->RoomID == RoomID)
                return i;
        return -1;
    }

    TempDir Dir;
    FakeMessageServer Server;
    std::unique_ptr<TVekAppClient> Client;
    RoomTestHost Host;
    std::unique_ptr<TfrmChatMain> Hall;
    TRecordingMessageBoxService Boxes;
    // Declared after Boxes, so it is built after it and destroyed before it; message boxes are
    // recorded for the fixture's whole life.
    TScopedMessageBoxService ScopedBoxes{Boxes};
    std::optional<QString> Password;
    QStringList Sounds;
    // Built last from the already-listening Server.
    SentRequests Requests{Server};
};

} // namespace quillon::test
