#pragma once

// Users of the loopback message server for the room flow tests: the server with the options
// file that points a client at it, and one user with a client, a history store and a hall.
#include "RoomTestHost.h"
#include "core/TIniFile.h"
#include "core/TPathInfo.h"
#include "history/TDataManage.h"
#include "net/TVekAppClient.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quillon::test {

class RoomMember
{
public:
    explicit RoomMember(const QString& OptionsFile)
        : Client(nullptr, TServerSettings::Load(TIniFile(OptionsFile)))
        , Store(PathInfo())
    {
        Host.Store = &Store;
    }
    RoomMember(const QString& OptionsFile, RoomTestHost::TFtpAccount Ftp)
        : Client(nullptr, TServerSettings::Load(TIniFile(OptionsFile)))
        , Host(&Client, std::move(Ftp))
        , Store(PathInfo())
    {
        Host.Store = &Store;
    }

    // Logs in with the sample data's password, then shows the hall (given to Prepare first)
    // once it lists the server's rooms.
    bool Login(const QString& UserID, const std::function<void(TfrmChatMain&)>& Prepare = {})
    {
        int result = -1;
        Client.SetOnLogin([&result](int ErrorID) { result = ErrorID; });
        Client.MeInfo().UserId = UserID;
        Client.MeInfo().UserPwd = QStringLiteral("demo123");
        Client.Login();
        if (!QTest::qWaitFor([&] { return result >= 0; }, WaitMs) || result != 0)
            return false;
        Client.SetOnLogin({});
        Store.OpenUserDatabase(UserID);
        Hall = std::make_unique<TfrmChatMain>(Client, Host);
        if (Prepare)
            Prepare(*Hall);
        Hall->resize(1200, 800);
        Hall->show();
        return QTest::qWaitFor([&] { return Hall->ListViewChatList()->topLevelItemCount() >= 3; },
                               WaitMs);
    }

    int RowOf(int RoomID) const
    {
        for (int i = 0; i < Hall->ListViewChatList()->topLevelItemCount(); ++i)
            if (Hall->RoomRecord(i)->RoomID == RoomID)
                return i;
        return -1;
    }

    // Enters the room and waits until its window may be used; null when it never may.
    TfrmChat* Enter(int RoomID)
    {
        Hall->EnterRoomRow(RowOf(RoomID));
        TfrmChat* form = Hall->FindRoomForm(RoomID);
        if (!form || !QTest::qWaitFor([&] { return form->ControlsEnabled(); }, WaitMs))
            return nullptr;
        return form;
    }

    THistoryView RoomView(THistoryType Type, int RoomID) const
    {
        THistoryView view;
        view.Type = Type;
        view.RoomID = RoomID;
        view.DeptID = QStringLiteral("D01");
        view.Me = Client.MeInfo().UserId;
        return view;
    }

    // Rows of one view of the room's history, once every pending save is done.
    int Stored(THistoryType Type, int RoomID)
    {
        Store.WaitForSaves();
        return Store.OpenView(RoomView(Type, RoomID)).Count();
    }

    TVekAppClient Client;
    RoomTestHost Host;
    TDataManage Store;
    std::unique_ptr<TfrmChatMain> Hall;
};

// Starts the loopback message server and writes the options file that points at it.
class RoomServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        Options = Dir.file(QStringLiteral("TVOption.ini"));
        Dir.write(
            QStringLiteral("TVOption.ini"),
            QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\n").arg(Server.Port()).toUtf8());
    }

    TempDir Dir;
    DevServerProcess Server;
    QString Options;
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

} // namespace quillon::test
