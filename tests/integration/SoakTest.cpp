#include "ClientProbe.h"
#include "MainWindowFixture.h"

#include "history/TDataManage.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/HtmlView.h"
#include "ui/main/TContactTreeView.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace quillon::test;

namespace {

constexpr int Restarts = 20;
// Memory is compared between these two rounds: the first rounds still fill caches.
constexpr int SettledRound = 5;
constexpr int TalkMessagesPerRound = 3;
const QList<int> SoakRooms = {2, 3};

qint64 ResidentKiB()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QStringList TreeTexts(const QTreeWidget& Tree)
{
    QStringList Texts;
    for (int I = 0; I < Tree.topLevelItemCount(); ++I) {
        const QTreeWidgetItem* Group = Tree.topLevelItem(I);
        for (int J = 0; J < Group->childCount(); ++J)
            Texts << Group->child(J)->text(0);
    }
    return Texts;
}

// The main window of a staff user with two rooms open and a talk with a customer going, against
// the real server program, which is killed and started again on the same port round after
// round. Timers are short so a round takes a few seconds.
class SoakTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Twenty rounds of every envelope's trace would bury the report.
        QLoggingCategory::setFilterRules(QStringLiteral("quillon.debug=false"));
        // Long enough for the server program to come back before the third attempt.
        TimerIntervals().TryConnect = 1500;
    }

    // Rooms entered and a message of this round shown in each.
    [[nodiscard]] bool ChatInRooms(int Round)
    {
        for (int RoomID : SoakRooms) {
            TfrmChat* Room = EnterRoom(RoomID);
            if (!Room)
                return false;
            const QString Text = QStringLiteral("soak-room-%1-%2").arg(Round).arg(RoomID);
            Room->MmoMesContent()->setPlainText(Text);
            Room->SendMessage();
            if (!QTest::qWaitFor(
                    [Room, Text] { return Room->WebPublic().DocumentHtml().contains(Text); },
                    WaitMs)) {
                ADD_FAILURE() << "round " << Round << ": message not shown in room " << RoomID;
                return false;
            }
        }
        return true;
    }

    // Messages the customer sends after the link came back, counted in the staff user's
    // history.
    int TalkMessagesKept(int Round)
    {
        if (!Main->DataManage() || !Main->DataManage()->WaitForSaves())
            return -1;
        QSqlQuery Query(Main->DataManage()->GetAdoCon());
        Query.prepare(QStringLiteral("SELECT COUNT(*) FROM T_ImMessages WHERE Content LIKE ?"));
        Query.addBindValue(QStringLiteral("%soak-talk-%1-%").arg(Round));
        return Query.exec() && Query.next() ? Query.value(0).toInt() : -1;
    }

    [[nodiscard]] bool Talk(int Round)
    {
        for (int K = 0; K < TalkMessagesPerRound; ++K) {
            TMessageItem Item;
            Item.ToUser = QStringLiteral("kefu01");
            Item.TouserType = 3;
            Item.Content = QStringLiteral("soak-talk-%1-%2").arg(Round).arg(K);
            Item.ImgData = QStringLiteral(R"({"imagelist":[]})");
            Partner->Client().SendIMMessage(Item);
        }
        if (!QTest::qWaitFor([&] { return TalkMessagesKept(Round) == TalkMessagesPerRound; },
                             WaitMs)) {
            ADD_FAILURE() << "round " << Round << ": " << TalkMessagesKept(Round) << " of "
                          << TalkMessagesPerRound << " talk messages kept";
            return false;
        }
        return true;
    }

    [[nodiscard]] bool PartnerLogsIn()
    {
        Partner->FriendLists.clear();
        Partner->LoginReplies.clear();
        if (Partner->LoginAndWait(QStringLiteral("kehu01")))
            return true;
        ADD_FAILURE() << "the talk partner could not log in again";
        return false;
    }

    std::unique_ptr<ClientProbe> Partner;
};

} // namespace

TEST_F(SoakTest, ServerKilledAndRestartedTwentyTimesClientRecoversEveryTimeWithFlatMemory)
{
    ASSERT_TRUE(StartServer());
    const quint16 Port = Server->Port();
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    QTreeWidget& Tree = *Main->ContactView()->TreeUserList();
    const QStringList Contacts = TreeTexts(Tree);
    ASSERT_FALSE(Contacts.isEmpty());
    Partner = std::make_unique<ClientProbe>(Port);
    ASSERT_TRUE(PartnerLogsIn());
    ASSERT_NE(Main->ShowTalkForm(QStringLiteral("kehu01"), true), nullptr);
    ASSERT_TRUE(ChatInRooms(0));
    ASSERT_TRUE(Talk(0));

    [[maybe_unused]] qint64 SettledKiB = 0; // read only where resident size means something
    qsizetype SettledWidgets = 0;
    TfrmChatMain* Hall = Main->RoomHall();
    for (int Round = 1; Round <= Restarts; ++Round) {
        SCOPED_TRACE(Round);
        Server->Kill();
        // The hall closes every room window and empties its list without a leave request.
        ASSERT_TRUE(QTest::qWaitFor([Hall] { return Hall->RoomForms().isEmpty(); }, WaitMs));
        EXPECT_EQ(Hall->ListViewChatList()->topLevelItemCount(), 0);
        EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("当前状态：断开"));
        ASSERT_TRUE(Server->Start(WaitMs, Port)) << Server->Error().toStdString();

        // The client logs in again by itself and rebuilds its contact tree.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !Main->PlTryConnectWait()->isVisible(); }, WaitMs));
        EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("当前状态：连接"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return TreeTexts(Tree) == Contacts; }, WaitMs));
        ASSERT_TRUE(PartnerLogsIn());
        EXPECT_NE(Main->FindTalkForm(QStringLiteral("kehu01")), nullptr);
        ASSERT_TRUE(ChatInRooms(Round));
        ASSERT_TRUE(Talk(Round));

        if (Round == SettledRound) {
            SettledKiB = ResidentKiB();
            SettledWidgets = QApplication::allWidgets().size();
        }
    }
    // Closed room windows and their widgets are gone, not piling up round after round.
    EXPECT_LE(QApplication::allWidgets().size(), SettledWidgets + 20);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory in quarantine, so its resident size says nothing.
    EXPECT_LT(ResidentKiB() - SettledKiB, 64 * 1024);
#endif
}
