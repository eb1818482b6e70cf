#pragma once

#include "weibo/IMicroblogPort.h"

#include <QObject>
#include <QStringList>

namespace quillon::test {

// A microblog port that records calls ("token|secret|text|picture") and answers as told, from
// the event loop as the real one does.
class FakeMicroblogPort : public QObject, public IMicroblogPort
{
public:
    void GetUserToken(const QString& AppKey, const QString& AppSecret, TOnToken Done) override
    {
        Authorisations.append(AppKey + QLatin1Char('|') + AppSecret);
        std::optional<TToken> granted;
        if (!GrantToken.isEmpty())
            granted = TToken{GrantToken, GrantSecret};
        QMetaObject::invokeMethod(
            this, [Done, granted] { Done(granted); }, Qt::QueuedConnection);
    }
    void SendWeibo(const QString&, const QString&, const QString& Token, const QString& TokenSecret,
                   const QString& Text, const QString& PictureFile, TOnSent Done) override
    {
        Posts.append(QStringList{Token, TokenSecret, Text, PictureFile}.join(QLatin1Char('|')));
        QMetaObject::invokeMethod(
            this, [Done, Sent = Accept] { Done(Sent); }, Qt::QueuedConnection);
    }

    QString GrantToken; // empty: the authorisation fails
    QString GrantSecret;
    bool Accept = true;
    QStringList Authorisations;
    QStringList Posts;
};

} // namespace quillon::test
