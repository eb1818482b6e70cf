// Staff running a room against the loopback message server: instructions into the expert box,
// with two or three clients in the room.
#include "RoomTestHost.h"
#include "core/TPathInfo.h"
#include "history/TDataManage.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/HtmlView.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace quillon::test;

namespace {

constexpr int BoxRoom = 3;

struct StaffUser
{
    explicit StaffUser(const QString& OptionsFile) : Client(nullptr, OptionsFile), Store(PathInfo())
    {
        Host.Store = &Store;
    }

    bool Login(const QString& UserID)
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
        Hall->SetSoundPlayer([](const QString&) {});
        Hall->SetPasswordPrompt([this](QWidget*) { return Password; });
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

    TfrmChat* Enter(int RoomID)
    {
        Hall->EnterRoomRow(RowOf(RoomID));
        TfrmChat* form = Hall->FindRoomForm(RoomID);
        if (!form || !QTest::qWaitFor([&] { return form->ControlsEnabled(); }, WaitMs))
            return nullptr;
        return form;
    }

    int Stored(THistoryType Type, int RoomID)
    {
        Store.WaitForSaves();
        THistoryView view;
        view.Type = Type;
        view.RoomID = RoomID;
        view.DeptID = QStringLiteral("D01");
        view.Me = Client.MeInfo().UserId;
        return Store.OpenView(view).Count();
    }

    TVekAppClient Client;
    RoomTestHost Host;
    TDataManage Store;
    std::unique_ptr<TfrmChatMain> Hall;
    std::optional<QString> Password;
};

class RoomStaffFlowTest : public ::testing::Test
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

bool Shows(TfrmChat* Room, const QString& Text)
{
    return QTest::qWaitFor([&] { return Room->WebZhilin().DocumentHtml().contains(Text); },
                           WaitMs);
}

} // namespace

TEST_F(RoomStaffFlowTest, BoxInstructionReachesSubscriberInFullAndOthersAsTeaser)
{
    StaffUser expert(Options), subscriber(Options), outsider(Options);
    ASSERT_TRUE(expert.Login(QStringLiteral("zhuanjia01")));
    subscriber.Host.Modules = QStringLiteral("0,8,80");
    ASSERT_TRUE(subscriber.Login(QStringLiteral("kehu02")));
    subscriber.Password = QStringLiteral("vip888");
    ASSERT_TRUE(outsider.Login(QStringLiteral("kehu01")));

    TfrmChat* teacher = expert.Enter(BoxRoom);
    ASSERT_NE(teacher, nullptr);
    TfrmChat* member = subscriber.Enter(BoxRoom);
    ASSERT_NE(member, nullptr);
    TfrmChat* guest = outsider.Enter(BoxRoom);
    ASSERT_NE(guest, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return member->InBox(); }, WaitMs))
        << "the sample data gives kehu02 the room's box";
    EXPECT_EQ(member->BoxEdate(), QStringLiteral("2027-12-31"));
    EXPECT_FALSE(guest->InBox());
    ASSERT_TRUE(member->TradeModelLinked());
    const int storedBefore = subscriber.Stored(HT_ZhiLin, BoxRoom);
    const int guestBefore = outsider.Stored(HT_ZhiLin, BoxRoom);

    const QString text = QStringLiteral("黄金,合约:2406,进场点:1950,止损点:1938,多头,开仓");
    const QString hidden =
        QStringLiteral("交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,进场点=1950,"
                       "止损点=1938,开仓");
    teacher->MmoZhiLin()->setPlainText(text);
    // Written by hand, the hidden string is the formatting dialog's; set it as the dialog does.
    teacher->MmoZhiLin()->setReadOnly(true);
    teacher->SetHeyueText(hidden);
    teacher->SendInstruction();

    EXPECT_TRUE(Shows(teacher, text)) << "the creator sees every instruction in full";
    EXPECT_TRUE(Shows(member, text));
    EXPECT_TRUE(Shows(guest, QStringLiteral("来自百宝箱的一份礼物，欢迎订阅！")));
    EXPECT_FALSE(guest->WebZhilin().DocumentHtml().contains(QStringLiteral("1938")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return subscriber.Host.CmdStrs.size() == 1; }, WaitMs));
    EXPECT_EQ(subscriber.Host.CmdStrs[0].first, hidden);
    EXPECT_EQ(subscriber.Host.CmdStrs[0].second, member->windowTitle());
    EXPECT_TRUE(outsider.Host.CmdStrs.isEmpty()) << "the model is not linked without module 80";

    EXPECT_EQ(subscriber.Stored(HT_ZhiLin, BoxRoom), storedBefore + 1);
    EXPECT_EQ(outsider.Stored(HT_ZhiLin, BoxRoom), guestBefore + 1);

    // Entering again replays the instruction: shown, but neither stored nor handed on again.
    const int tabs = subscriber.Hall->PageControlChat()->count();
    subscriber.Hall->PageControlChat()->tabCloseRequested(tabs - 1);
    TfrmChat* again = subscriber.Enter(BoxRoom);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Shows(again, text));
    EXPECT_EQ(subscriber.Stored(HT_ZhiLin, BoxRoom), storedBefore + 1);
    EXPECT_EQ(subscriber.Host.CmdStrs.size(), 1);

    const QString shots = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(expert.Hall->grab().save(shots + QStringLiteral("/room-instructions-expert.png")));
    EXPECT_TRUE(outsider.Hall->grab().save(shots + QStringLiteral("/room-instructions-guest.png")));
}
