#pragma once

#include "weibo/IMicroblogPort.h"
#include "weibo/OAuth1.h"
#include "weibo/TWeiboSettings.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QHttpMultiPart;
class QNetworkReply;
class TLoopbackCallback;

// The microblog service over HTTP with OAuth 1.0a (HMAC-SHA1). Authorising runs the
// three-legged dance: a request token, the user's consent in the desktop browser, which the
// service sends back to a loopback address of ours, then the access token; each leg is a state
// that the next answer, the consent's time limit or a cancellation moves on. Posting sends the
// text as a form, or with a picture as multipart. Tokens pass through memory only and are never
// logged.
class TOAuthMicroblogPort : public QObject, public IMicroblogPort
{
    Q_OBJECT

public:
    // Opens Url in the user's browser; false when it could not.
    using TOpenBrowser = std::function<bool(const QUrl& Url)>;

    TOAuthMicroblogPort(TWeiboSettings Settings, TOpenBrowser OpenBrowser,
                        QObject* Parent = nullptr);
    ~TOAuthMicroblogPort() override;

    void GetUserToken(const QString& AppKey, const QString& AppSecret, TOnToken Done) override;
    void SendWeibo(const QString& AppKey, const QString& AppSecret, const QString& Token,
                   const QString& TokenSecret, const QString& Text, const QString& PictureFile,
                   TOnSent Done) override;

    // Ends a wait for the browser at once (the user gave up).
    void CancelAuthorization();

private:
    struct TReply
    {
        int Status = 0;
        QByteArray Body;
        QString Error; // empty when the service answered 2xx
    };
    using TOnReply = std::function<void(const TReply& Reply)>;
    // The authorisation under way; one at a time, as a second browser wait would confuse the
    // user.
    struct TAuthorization
    {
        OAuth1::TCredentials Credentials;
        TLoopbackCallback* Callback = nullptr;
        TOnToken Done;
        bool WaitingForConsent = false;
    };

    // Posts a form body signed together with its fields.
    void PostForm(const QUrl& Url, const OAuth1::TCredentials& Credentials,
                  const OAuth1::TParams& Extra, const OAuth1::TParams& Fields, TOnReply Done);
    void PostMultipart(const QUrl& Url, const OAuth1::TCredentials& Credentials,
                       const OAuth1::TParams& Fields, const QString& PictureFile, TOnReply Done);
    void Answer(QNetworkReply* Reply, TOnReply Done);
    void Later(std::function<void()> Step);
    bool Configured(const QString& Base, const char* What) const;
    void OnRequestToken(const TReply& Requested);
    void OnConsent();
    void OnAccessToken(const TReply& Granted);
    void EndAuthorization(const std::optional<TToken>& Granted);

    TWeiboSettings FSettings;
    TOpenBrowser FOpenBrowser;
    QNetworkAccessManager FNetwork;
    std::optional<TAuthorization> FAuthorization;
    QTimer FConsentTimer;
};
