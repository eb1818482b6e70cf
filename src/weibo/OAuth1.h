#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// OAuth 1.0a request signing with HMAC-SHA1 (RFC 5849).
namespace OAuth1 {

using TParams = QList<QPair<QString, QString>>;

// RFC 3986 percent-encoding of UTF-8: everything but ALPHA, DIGIT, "-", ".", "_" and "~".
QByteArray Encode(const QString& Text);

// The signature base string: method, base URI (no query or fragment, default port dropped)
// and the normalised parameters — those given plus the URL's own query.
QByteArray BaseString(const QByteArray& Method, const QUrl& Url, const TParams& Params);

// base64 HMAC-SHA1 of the base string under "consumer secret&token secret".
QString Sign(const QByteArray& BaseString, const QString& ConsumerSecret,
             const QString& TokenSecret);

struct TCredentials
{
    QString ConsumerKey;
    QString ConsumerSecret;
    QString Token;       // empty while asking for a request token
    QString TokenSecret; // likewise
};

// The Authorization header value for a request. Extra holds protocol parameters besides the
// standard ones (oauth_callback, oauth_verifier); BodyParams the form fields of an
// application/x-www-form-urlencoded body, which take part in the signature. Nonce and
// Timestamp are generated when empty.
QByteArray AuthorizationHeader(const QByteArray& Method, const QUrl& Url,
                               const TCredentials& Credentials, const TParams& Extra,
                               const TParams& BodyParams, QString Nonce = {},
                               QString Timestamp = {});

// Reads "a=1&b=2" (a token reply or a form body).
TParams ParseForm(const QByteArray& Body);
QString FormValue(const TParams& Params, const QString& Name);
QByteArray EncodeForm(const TParams& Params);

} // namespace OAuth1
