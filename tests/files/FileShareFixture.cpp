/*
 * Builds each test's world inside a temporary folder: a "www" folder served by a local FTP server
 * and a local HTTP server, a development message server process told where both are, and an
 * options file that points clients at that process's port. SetUp must run before LogIn, since
 * LogIn reads the options file it writes. LogIn and Open create users and sessions that the
 * fixture keeps alive in its own vectors, so the raw pointers they return stay valid until the
 * test ends. Open, like the tests, waits on Refreshed, which watches the session enter and then
 * leave its waiting state.
 */
#include "FileShareFixture.h"

#include "support/Wait.h"

#include <QDir>
#include <QTest>

namespace quillon::test {

void FileShareFixture::SetUp()
{
    // StoredFile expects uploads under www/ShareFiles/<owner>/, which matches the FTP root "/" and
    // the web root baseUrl + "ShareFiles/" given to the server.
    const QString www = Dir.file(QStringLiteral("www"));
    QDir().mkpath(www);
    Ftp = std::make_unique<LocalFtpServer>(www);
    Web = std::make_unique<LocalHttpServer>(www);
    Server = std::make_unique<DevServerProcess>(QStringList{
        QStringLiteral("--setting=ftphost=") + Ftp->host(),
        QStringLiteral("--setting=ftpport=%1").arg(Ftp->port()),
        QStringLiteral("--setting=ftpuser=") + Ftp->userName(),
        QStringLiteral("--setting=ftppwd=") + Ftp->password(),
        QStringLiteral("--setting=ftprootdir=/"),
        QStringLiteral("--setting=filewebroot=") + Web->baseUrl() + QStringLiteral("ShareFiles/"),
    });
    // An ASSERT in SetUp stops the test before any client is created; the process's error text is
    // printed with the failure.
    ASSERT_TRUE(Server->Start()) << Server->Error().toStdString();
    // Written only after Start succeeds, because the port the clients dial is known only then.
    Options = Dir.file(QStringLiteral("TVOption.ini"));
    Dir.write(QStringLiteral("TVOption.ini"),
              QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\n").arg(Server->Port()).toUtf8());
}

FileShareUser* FileShareFixture::LogIn(const QString& UserId, const QStringList& Contacts)
{
    FUsers.push_back(std::make_unique<FileShareUser>(Options));
    FileShareUser* user = FUsers.back().get();
    TVekAppClient& client = user->Client;
    client.SetShareFileListDelayMs(0);
    // -1 tells "no reply yet" apart from any ErrorID, which is 0 or more; only 0 counts as a
    // successful login.
    int result = -1;
    client.SetOnLogin([&result](int ErrorID) { result = ErrorID; });
    client.MeInfo().UserId = UserId;
    client.MeInfo().UserPwd = QStringLiteral("demo123");
    client.Login();
    const bool ok = QTest::qWaitFor([&] { return result >= 0; }, WaitMs) && result == 0;
    // Cleared because the callback holds a reference to the local result, which is gone once this
    // function returns.
    client.SetOnLogin({});
    // A failed user stays in FUsers; only the pointer is withheld.
    if (!ok)
        return nullptr;
    for (const QString& Id : Contacts) {
        auto contact = std::make_unique<TMeInfo>();
        contact->UserId = Id;
        // The flow test expects this nickname inside a contact's caption, e.g. "kefu01的昵称[kefu01]
        // 的共享文件".
        contact->NickName = Id + QStringLiteral("的昵称");
        client.AddFriendInfo(std::move(contact));
    }
    return user;
}

TFileShareSession* FileShareFixture::Open(FileShareUser& User, const QString& Owner)
{
    // The session holds User's client and dialogs; FSessions is declared after FUsers, so sessions
    // are destroyed before the users they refer to.
    FSessions.push_back(std::make_unique<TFileShareSession>(User.Client, User.Dialogs, Timings));
    TFileShareSession* session = FSessions.back().get();
    session->SetToUserID(Owner);
    return Refreshed(*session) ? session : nullptr;
}

bool FileShareFixture::Refreshed(TFileShareSession& Session)
{
    // The refresh enters the wait on its first tick and the reply leaves it.
    return QTest::qWaitFor([&] { return Session.IsWaiting(); }, WaitMs) &&
           QTest::qWaitFor([&] { return !Session.IsWaiting(); }, WaitMs);
}

QString FileShareFixture::StoredFile(const QString& Owner, const QString& SaveName) const
{
    return Dir.file(QStringLiteral("www/ShareFiles/") + Owner + QLatin1Char('/') + SaveName);
}

} // namespace quillon::test
