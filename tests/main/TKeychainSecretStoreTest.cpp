#include "ui/main/TKeychainSecretStore.h"

#include "support/PrivateSessionBus.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* Name, const QByteArray& Value)
        : FName(Name), FOld(qgetenv(Name)), FHad(qEnvironmentVariableIsSet(Name))
    {
        qputenv(Name, Value);
    }
    ~ScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

// The store on a machine without a secret service, with no session bus at all and with a bus
// on which nothing offers one: every call returns at once, its answer comes from the event
// loop, answers come in the order asked, and nothing can be kept.
TEST(KeychainSecretStoreTest, WithoutAServiceEveryCallAnswersLaterInOrderAndKeepsNothing)
{
    std::unique_ptr<PrivateSessionBus> Bus;
    for (bool WithBus : {false, true}) {
        SCOPED_TRACE(WithBus ? "a bus without the service" : "no session bus");
        if (WithBus)
            Bus = std::make_unique<PrivateSessionBus>();
        ScopedEnv Address("DBUS_SESSION_BUS_ADDRESS", WithBus ? Bus->Address().toUtf8() : "");
        TKeychainSecretStore Store(QStringLiteral("Talvero Quillon test"));
        QObject Context;
        QStringList Answers;
        QElapsedTimer Calls;
        Calls.start();
        Store.WritePassword(QStringLiteral("zs"), QStringLiteral("pw"), &Context,
                            [&](bool Kept) { Answers << QStringLiteral("write %1").arg(Kept); });
        Store.ReadPassword(QStringLiteral("zs"), &Context, [&](std::optional<QString> Read) {
            Answers << QStringLiteral("read %1").arg(Read.value_or(QStringLiteral("none")));
        });
        Store.CheckAvailable(&Context, [&](bool Available) {
            Answers << QStringLiteral("available %1").arg(Available);
        });
        EXPECT_LT(Calls.elapsed(), 1000);
        EXPECT_TRUE(Answers.isEmpty()) << "answered within the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.size() == 3; }, WaitMs));
        EXPECT_EQ(Answers, (QStringList{QStringLiteral("write 0"), QStringLiteral("read none"),
                                        QStringLiteral("available 0")}));

        // A context that is gone takes its answer with it.
        bool Delivered = false;
        {
            QObject Gone;
            Store.ReadPassword(QStringLiteral("zs"), &Gone,
                               [&](std::optional<QString>) { Delivered = true; });
        }
        bool After = false;
        Store.CheckAvailable(&Context, [&](bool) { After = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return After; }, WaitMs));
        EXPECT_FALSE(Delivered);
    }
}

} // namespace
