#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "support/LocalPostgres.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quillon::test {
namespace {

class BackOfficeSessionTest : public BackOfficeTest
{
protected:
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

// A role of the server that takes only its own password; the source of passwords first hands
// over a remembered wrong one.
TEST_P(BackOfficeSessionTest, ARefusedPasswordIsAskedForAgainInsteadOfReportedAsTheNetwork)
{
    if (Engine() != TBackOfficeEngine::PostgreSQL)
        GTEST_SKIP() << "an embedded file has no password";
    static int Roles = 0;
    const QString Role = QStringLiteral("staff%1").arg(++Roles);
    QString Error;
    ASSERT_TRUE(LocalPostgres::Instance().AddPasswordRole(Role, QStringLiteral("Right1"), &Error))
        << Error.toStdString();
    TBackOfficeSettings S = Settings();
    S.User = Role;

    struct TCase
    {
        const char* Name;
        QString Kept;
        QStringList Answers; // what the user types when asked again; empty: cancels
        bool Connects;
        int Asked;
        QString Message;
    };
    const TCase Cases[] = {
        {"wrong kept, right typed",
         QStringLiteral("Wrong1"),
         {QStringLiteral("Right1")},
         true,
         1,
         QString()},
        {"wrong kept, cancelled",
         QStringLiteral("Wrong1"),
         {},
         false,
         1,
         QStringLiteral("后台数据库的用户名或密码不正确！")},
        {"wrong every time",
         QStringLiteral("Wrong1"),
         {QStringLiteral("Wrong2"), QStringLiteral("Wrong3"), QStringLiteral("Wrong4")},
         false,
         2,
         QStringLiteral("后台数据库的用户名或密码不正确！")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Boxes.Clear();
        int Asked = 0;
        // Answers come from the event loop, as the user's do.
        TBackOfficeSession Session(
            S,
            [&](const TBackOfficeSettings&, bool AfterRefusal,
                TBackOfficeSession::TPasswordReply Reply) {
                const QString Answer = AfterRefusal ? C.Answers.value(Asked++) : C.Kept;
                QTimer::singleShot(0, [Reply, Answer] { Reply(Answer); });
            },
            TBackOfficeViewer{QStringLiteral("admin"), 99, QString()});
        EXPECT_EQ(Connect(Session), C.Connects);
        EXPECT_EQ(Asked, C.Asked);
        EXPECT_EQ(Boxes.Texts(), C.Message.isEmpty() ? QStringList() : QStringList{C.Message});
    }

    // An unreachable server is still the network, and nobody is asked for a password.
    TBackOfficeSettings Nowhere = S;
    Nowhere.Port = 1;
    int Asked = 0;
    Boxes.Clear();
    TBackOfficeSession Session(
        Nowhere,
        [&](const TBackOfficeSettings&, bool AfterRefusal,
            TBackOfficeSession::TPasswordReply Reply) {
            Asked += AfterRefusal;
            Reply(QStringLiteral("Right1"));
        },
        TBackOfficeViewer{QStringLiteral("admin"), 99, QString()});
    EXPECT_FALSE(Connect(Session));
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请检查网络是否连接正常！")});
}

// A server that takes the connection and never answers: the window that asked goes on
// handling its events while the open waits, and a second request waits for the same open.
TEST_P(BackOfficeSessionTest, OpeningAgainstASilentServerKeepsTheEventLoopRunning)
{
    if (Engine() != TBackOfficeEngine::PostgreSQL)
        GTEST_SKIP() << "an embedded file has no server";
    QTcpServer Silent;
    ASSERT_TRUE(Silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> Held; // kept open, never written to
    QObject::connect(&Silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* Peer = Silent.nextPendingConnection())
            Held << Peer;
    });
    TBackOfficeSettings S = Settings();
    S.Host = QStringLiteral("127.0.0.1");
    S.Port = Silent.serverPort();
    auto Session = std::make_unique<TBackOfficeSession>(
        S, nullptr, TBackOfficeViewer{QStringLiteral("admin"), 99, QString()});
    QList<bool> Outcomes;
    Session->EnsureConnected(nullptr, [&](bool Connected) { Outcomes << Connected; });
    Session->EnsureConnected(nullptr, [&](bool Connected) { Outcomes << Connected; });
    EXPECT_TRUE(Session->IsConnecting());

    int Ticks = 0;
    QTimer Ticker;
    QObject::connect(&Ticker, &QTimer::timeout, [&] { ++Ticks; });
    Ticker.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Held.isEmpty(); }, WaitMs));
    QTest::qWait(600);
    EXPECT_GE(Ticks, 10) << "the timer stopped while the connection was opening";
    EXPECT_TRUE(Outcomes.isEmpty());

    // The server goes away: both requests learn it from one warning.
    qDeleteAll(Held);
    Held.clear();
    Silent.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Outcomes.size() == 2; }, WaitMs));
    EXPECT_EQ(Outcomes, (QList<bool>{false, false}));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请检查网络是否连接正常！")});
    EXPECT_FALSE(Session->IsConnecting());
}

QUILLON_BACKOFFICE_ENGINES(BackOfficeSessionTest);

} // namespace
} // namespace quillon::test
