#pragma once

#include "weibo/IMicroblogPort.h"
#include "weibo/OAuth1.h"
#include "weibo/TWeiboSettings.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <functional>

class QHttpMultiPart;
class QNetworkReply;

// The microblog service over HTTP with OAuth 1.0a (HMAC-SHA1). Authorising runs the
// three-legged dance: a request token, the user's consent in the desktop browser, which the
// service sends back to a loopback address of ours, then the access token. Posting sends the
// text as a form, or with a picture as multipart. Each call waits for its answer in a local
// event loop, so the window stays painted; callers must expect events to run meanwhile.
// Tokens pass through memory only and are never logged.
class TOAuthMicroblogPort : public QObject, public IMicroblogPort
{
    Q_OBJECT

public:
    // Opens Url in the user's browser; false when it could not.
    using TOpenBrowser = std::function<bool(const QUrl& Url)>;

    TOAuthMicroblogPort(TWeiboSettings Settings, TOpenBrowser OpenBrowser,
                        QObject* Parent = nullptr);

    bool GetUserToken(const QString& AppKey, const QString& AppSecret, QString& Token,
                      QString& TokenSecret) override;
    bool SendWeibo(const QString& AppKey, const QString& AppSecret, const QString& Token,
                   const QString& TokenSecret, const QString& Text,
                   const QString& PictureFile) override;

    // Ends a wait for the browser at once (the user gave up).
    void CancelAuthorization();

Q_SIGNALS:
    void AuthorizationCancelled();

private:
    struct TReply
    {
        int Status = 0;
        QByteArray Body;
        QString Error; // empty when the service answered 2xx
    };

    // Posts a form body signed together with its fields.
    TReply PostForm(const QUrl& Url, const OAuth1::TCredentials& Credentials,
                    const OAuth1::TParams& Extra, const OAuth1::TParams& Fields);
    TReply PostMultipart(const QUrl& Url, const OAuth1::TCredentials& Credentials,
                         const OAuth1::TParams& Fields, const QString& PictureFile);
    TReply Wait(QNetworkReply* Reply);
    bool Configured(const QString& Base, const char* What) const;

    TWeiboSettings FSettings;
    bool FAuthorizing = false; // a browser wait is under way; a second one is refused
    TOpenBrowser FOpenBrowser;
    QNetworkAccessManager FNetwork;
};
