/*
 * Starts the FTP script with an absolute root, the account and two placeholder arguments, and
 * sends the whole knob state as one control object whenever a knob changes.
 */
#include "LocalFtpServer.h"

#include <QDir>
#include <QJsonObject>

namespace quillon::test {

LocalFtpServer::LocalFtpServer(const QString& Root, const QString& UserName,
                               const QString& Password)
    : FRoot(Root), FUserName(UserName), FPassword(Password),
      FProcess(QStringLiteral("LocalFtpServer.py"),
               {QDir(Root).absolutePath(), UserName, Password, QStringLiteral("%CONTROL%"),
                QStringLiteral("%LOG%")})
{}

void LocalFtpServer::setPassiveFails(bool Fails)
{
    FPassiveFails = Fails;
    writeControl();
}

void LocalFtpServer::setRefusedLogins(int Count)
{
    FRefusedLogins = Count;
    writeControl();
}

int LocalFtpServer::countCommands(const QString& Verb) const
{
    int n = 0;
    for (const QString& line : commands()) {
        // Only the first space-separated word is compared, so "stor a.jpg" counts for STOR, and a
        // line without a space is compared whole.
        if (line.section(QLatin1Char(' '), 0, 0).compare(Verb, Qt::CaseInsensitive) == 0)
            ++n;
    }
    return n;
}

void LocalFtpServer::writeControl()
{
    // Both knobs go out on every write, so setting one resends the other's last value; generation
    // is 1 on the first write and grows by one each time.
    FProcess.writeControl({{QStringLiteral("passive_fails"), FPassiveFails},
                           {QStringLiteral("refuse_logins"), FRefusedLogins},
                           {QStringLiteral("generation"), ++FGeneration}});
}

} // namespace quillon::test
