#include "BackOfficeFixture.h"

#include "support/LocalPostgres.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TRecordingMessageBoxService.h"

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
        TBackOfficeSession Session(
            S,
            [&](const TBackOfficeSettings&, bool AfterRefusal) {
                if (!AfterRefusal)
                    return C.Kept;
                return C.Answers.value(Asked++);
            },
            TBackOfficeViewer{QStringLiteral("admin"), 99, QString()});
        EXPECT_EQ(Session.EnsureConnected(nullptr), C.Connects);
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
        [&](const TBackOfficeSettings&, bool AfterRefusal) {
            Asked += AfterRefusal;
            return QStringLiteral("Right1");
        },
        TBackOfficeViewer{QStringLiteral("admin"), 99, QString()});
    EXPECT_FALSE(Session.EnsureConnected(nullptr));
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请检查网络是否连接正常！")});
}

QUILLON_BACKOFFICE_ENGINES(BackOfficeSessionTest);

} // namespace
} // namespace quillon::test
