#pragma once

#include <QString>
#include <functional>
#include <optional>

// The microblog service as the client uses it: authorising the user's own account and
// publishing a post. Each call answers once through its Done, from the event loop and never
// within the call, and not at all when the port is destroyed first; every failure (refused,
// unreachable, timed out, cancelled) answers as a failure.
class IMicroblogPort
{
public:
    // An account's access pair.
    struct TToken
    {
        QString Token;
        QString TokenSecret;
    };
    using TOnToken = std::function<void(const std::optional<TToken>& Granted)>;
    using TOnSent = std::function<void(bool Sent)>;

    virtual ~IMicroblogPort() = default;

    // Lets the user grant this application access to an account.
    virtual void GetUserToken(const QString& AppKey, const QString& AppSecret, TOnToken Done) = 0;
    // Publishes Text on the account of Token, with the picture when PictureFile is not empty.
    virtual void SendWeibo(const QString& AppKey, const QString& AppSecret, const QString& Token,
                           const QString& TokenSecret, const QString& Text,
                           const QString& PictureFile, TOnSent Done) = 0;
};
