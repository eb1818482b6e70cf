#pragma once

#include "FakeFileShareDialogs.h"
#include "core/TIniFile.h"
#include "core/TServerSettings.h"
#include "net/TVekAppClient.h"
#include "support/DevServerProcess.h"
#include "support/LocalFtpServer.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "ui/files/logic/TFileShareSession.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quillon::test {

// One logged-in user.
struct FileShareUser
{
    explicit FileShareUser(const QString& OptionsFile)
        : Client(nullptr, TServerSettings::Load(TIniFile(OptionsFile)))
    {
    }

    TVekAppClient Client;
    FakeFileShareDialogs Dialogs;
};

// The loopback message server with real FTP and HTTP servers over one folder, which its login
// reply names, as the service's file server would be.
class FileShareFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // Null when the login failed. Contacts, as the contact tree would hold them, are added
    // to the client's directory.
    [[nodiscard]] FileShareUser* LogIn(const QString& UserId, const QStringList& Contacts = {});
    // A session on Owner's list whose first refresh has been answered; null when it was not.
    [[nodiscard]] TFileShareSession* Open(FileShareUser& User, const QString& Owner);
    // Waits until the session's refresh is answered.
    [[nodiscard]] bool Refreshed(TFileShareSession& Session);

    QString StoredFile(const QString& Owner, const QString& SaveName) const;

    TempDir Dir;
    std::unique_ptr<LocalFtpServer> Ftp;
    std::unique_ptr<LocalHttpServer> Web;
    std::unique_ptr<DevServerProcess> Server;
    QString Options;
    // Short, in the usual proportion: the wait gives up long after a refresh has asked.
    TFileShareSession::TTimings Timings{5, 1000};

private:
    std::vector<std::unique_ptr<FileShareUser>> FUsers;
    std::vector<std::unique_ptr<TFileShareSession>> FSessions;
};

} // namespace quillon::test
