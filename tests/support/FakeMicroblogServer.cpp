/*
 * Wraps a Python service process and keeps its control state on this side: tokens, failing posts
 * and denied consent. Each setter changes one part and then rewrites the whole control object, so
 * the process always sees all three together. Log parses the process's log lines as JSON objects
 * in order, and Posts and Refusals filter that list.
 */
#include "FakeMicroblogServer.h"

#include <QJsonDocument>

namespace quillon::test {

FakeMicroblogServer::FakeMicroblogServer(const QString& ConsumerKey, const QString& ConsumerSecret)
    : FProcess(QStringLiteral("FakeMicroblogServer.py"),
               {ConsumerKey, ConsumerSecret, QStringLiteral("%CONTROL%"), QStringLiteral("%LOG%")})
{
}

QString FakeMicroblogServer::OAuthBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/oauth/").arg(FProcess.port());
}

QString FakeMicroblogServer::ApiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/").arg(FProcess.port());
}

TWeiboSettings FakeMicroblogServer::ClientSettings() const
{
    TWeiboSettings settings;
    settings.OAuthBase = OAuthBase();
    settings.ApiBase = ApiBase();
    settings.TimeoutMs = 10000;
    settings.AuthorizeTimeoutMs = 10000;
    return settings;
}

void FakeMicroblogServer::AddToken(const QString& Token, const QString& Secret)
{
    // A token that is already there gets its secret replaced.
    FTokens.insert(Token, Secret);
    WriteControl();
}

void FakeMicroblogServer::SetFailPosts(bool Fail)
{
    FFail = Fail;
    WriteControl();
}

void FakeMicroblogServer::SetDenyConsent(bool Deny)
{
    FDeny = Deny;
    WriteControl();
}

void FakeMicroblogServer::WriteControl()
{
    FProcess.writeControl({{"tokens", FTokens}, {"fail", FFail}, {"deny", FDeny}});
}

QList<QJsonObject> FakeMicroblogServer::Log() const
{
    QList<QJsonObject> entries;
    for (const QString& line : FProcess.logLines())
        entries.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return entries;
}

QList<QJsonObject> FakeMicroblogServer::Posts() const
{
    QList<QJsonObject> posts;
    // Keeps only entries on API paths that have no error key, so token steps and refused calls are
    // left out.
    for (const QJsonObject& entry : Log())
        if (entry.value(QStringLiteral("path")).toString().startsWith(QStringLiteral("/api/")) &&
            !entry.contains(QStringLiteral("error")))
            posts.append(entry);
    return posts;
}

QStringList FakeMicroblogServer::Refusals() const
{
    QStringList why;
    for (const QJsonObject& entry : Log())
        if (entry.contains(QStringLiteral("error")))
            why.append(entry.value(QStringLiteral("error")).toString());
    return why;
}

} // namespace quillon::test
