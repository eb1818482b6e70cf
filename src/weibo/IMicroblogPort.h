#pragma once

#include <QString>

// The microblog service as the client uses it: authorising the user's own account and
// publishing a post. Both calls return when the service has answered; false for every failure
// (refused, unreachable, timed out, cancelled).
class IMicroblogPort
{
public:
    virtual ~IMicroblogPort() = default;

    // Lets the user grant this application access to an account; on success Token and
    // TokenSecret hold the account's access pair.
    virtual bool GetUserToken(const QString& AppKey, const QString& AppSecret, QString& Token,
                              QString& TokenSecret) = 0;
    // Publishes Text on the account of Token, with the picture when PictureFile is not empty.
    virtual bool SendWeibo(const QString& AppKey, const QString& AppSecret, const QString& Token,
                           const QString& TokenSecret, const QString& Text,
                           const QString& PictureFile) = 0;
};
