#pragma once

#include "core/TIniFile.h"
#include "core/TServerSettings.h"
#include "net/TVekAppClient.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace quillon::test {

// Another person on a client of their own, logged in on the server the config file names:
// what they send is what the client under test receives.
inline std::unique_ptr<TVekAppClient> LoggedInClient(const QString& ConfigFile, const QString& User,
                                                     int WaitMs)
{
    auto Client =
        std::make_unique<TVekAppClient>(nullptr, TServerSettings::Load(TIniFile(ConfigFile)));
    bool Replied = false;
    Client->SetOnLogin([&Replied](int) { Replied = true; });
    Client->MeInfo().UserId = User;
    Client->MeInfo().UserPwd = QStringLiteral("demo123");
    Client->Login();
    EXPECT_TRUE(QTest::qWaitFor([&Replied] { return Replied; }, WaitMs));
    Client->SetOnLogin({});
    return Client;
}

} // namespace quillon::test
