#pragma once

#include "weibo/IMicroblogPort.h"

#include <QStringList>

namespace quillon::test {

// A microblog port that records calls ("token|secret|text|picture") and answers as told.
class FakeMicroblogPort : public IMicroblogPort
{
public:
    bool GetUserToken(const QString& AppKey, const QString& AppSecret, QString& Token,
                      QString& TokenSecret) override
    {
        Authorisations.append(AppKey + QLatin1Char('|') + AppSecret);
        if (!GrantToken.isEmpty()) {
            Token = GrantToken;
            TokenSecret = GrantSecret;
        }
        return !GrantToken.isEmpty();
    }
    bool SendWeibo(const QString&, const QString&, const QString& Token, const QString& TokenSecret,
                   const QString& Text, const QString& PictureFile) override
    {
        Posts.append(QStringList{Token, TokenSecret, Text, PictureFile}.join(QLatin1Char('|')));
        return Accept;
    }

    QString GrantToken; // empty: the authorisation fails
    QString GrantSecret;
    bool Accept = true;
    QStringList Authorisations;
    QStringList Posts;
};

} // namespace quillon::test
