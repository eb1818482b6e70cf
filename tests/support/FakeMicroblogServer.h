#pragma once

#include "support/PythonServerProcess.h"
#include "weibo/TWeiboSettings.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace quillon::test {

// A microblog service on 127.0.0.1 that refuses every request whose OAuth 1.0a signature
// (HMAC-SHA1) does not check out, runs the authorisation with a consent that redirects at once,
// and records posts. Stops with the object.
class FakeMicroblogServer
{
public:
    FakeMicroblogServer(const QString& ConsumerKey, const QString& ConsumerSecret);

    // "http://127.0.0.1:<port>/oauth/" and ".../api/".
    QString OAuthBase() const;
    QString ApiBase() const;
    // Client settings pointing at this service, with short waits.
    TWeiboSettings ClientSettings() const;

    // Access pairs the service knows from before (the official account).
    void AddToken(const QString& Token, const QString& Secret);
    void SetFailPosts(bool Fail);
    void SetDenyConsent(bool Deny);

    // Every logged request in order: posts, token steps and refusals ({"error": why}).
    QList<QJsonObject> Log() const;
    QList<QJsonObject> Posts() const;
    QStringList Refusals() const;

private:
    void WriteControl();

    PythonServerProcess FProcess;
    QJsonObject FTokens;
    bool FFail = false;
    bool FDeny = false;
};

} // namespace quillon::test
