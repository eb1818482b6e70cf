/*
 * Implements OAuth 1.0a HMAC-SHA1 signing as stateless functions. AuthorizationHeader collects the
 * protocol parameters and passes them, with the body fields, to BaseString. BaseString adds the
 * URL's own query, percent-encodes every name and value, sorts the pairs and joins them after the
 * method and the normalised base URI. Sign then keys HMAC-SHA1 with both encoded secrets.
 * ParseForm, FormValue and EncodeForm read and write form bodies and token replies with the same
 * encoding.
 */
#include "OAuth1.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <algorithm>

namespace OAuth1 {

QByteArray Encode(const QString& Text)
{
    // With no extra include or exclude sets, toPercentEncoding leaves only letters, digits, "-",
    // ".", "_" and "~" as they are. So "a b~" becomes "a%20b~".
    return Text.toUtf8().toPercentEncoding();
}

namespace {

QByteArray Decode(const QByteArray& Part)
{
    // Form bodies may carry spaces as '+', so those are turned into spaces before
    // percent-decoding. A literal plus arrives as %2B and survives: "a+b%2Bc" decodes to "a b+c".
    QByteArray plus = Part;
    plus.replace('+', ' ');
    return QByteArray::fromPercentEncoding(plus);
}

QString BaseUri(const QUrl& Url)
{
    QUrl base = Url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    base.setScheme(base.scheme().toLower());
    base.setHost(base.host().toLower());
    const bool defaultPort = (base.scheme() == QLatin1String("http") && base.port() == 80) ||
                             (base.scheme() == QLatin1String("https") && base.port() == 443);
    if (defaultPort)
        base.setPort(-1);
    if (base.path().isEmpty())
        base.setPath(QStringLiteral("/"));
    return base.toString(QUrl::FullyEncoded);
}

QString MakeNonce()
{
    // Two 64-bit values in base 36 give up to 26 digits and lowercase letters. Calls within the
    // same timestamp second still differ.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return QString::number(a, 36) + QString::number(b, 36);
}

} // namespace

QByteArray BaseString(const QByteArray& Method, const QUrl& Url, const TParams& Params)
{
    // The pairs are encoded before sorting because the order is taken over the encoded bytes.
    // QPair compares the name first, then the value, so a=2 and a=1 come out as a=1&a=2.
    QList<QPair<QByteArray, QByteArray>> encoded;
    for (const auto& [name, value] : Params)
        encoded.append({Encode(name), Encode(value)});
    // The URL's query goes through ParseForm, so it is decoded and then re-encoded exactly like
    // the given parameters.
    for (const auto& [name, value] : ParseForm(Url.query(QUrl::FullyEncoded).toUtf8()))
        encoded.append({Encode(name), Encode(value)});
    std::sort(encoded.begin(), encoded.end());
    QByteArray normalised;
    for (const auto& [name, value] : encoded) {
        if (!normalised.isEmpty())
            normalised += '&';
        normalised += name + '=' + value;
    }
    // The joined parameter string is encoded once more as a whole, so its '=' becomes %3D and its
    // '&' becomes %26.
    return Method.toUpper() + '&' + Encode(BaseUri(Url)) + '&' + Encode(QString::fromUtf8(normalised));
}

QString Sign(const QByteArray& BaseString, const QString& ConsumerSecret,
             const QString& TokenSecret)
{
    // The '&' is kept even when TokenSecret is empty, as while asking for a request token, which
    // gives a key like "consumersecret&".
    const QByteArray key = Encode(ConsumerSecret) + '&' + Encode(TokenSecret);
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(BaseString, key, QCryptographicHash::Sha1).toBase64());
}

QByteArray AuthorizationHeader(const QByteArray& Method, const QUrl& Url,
                               const TCredentials& Credentials, const TParams& Extra,
                               const TParams& BodyParams, QString Nonce, QString Timestamp)
{
    // Passing a fixed nonce and timestamp reproduces the same signature for the same input.
    if (Nonce.isEmpty())
        Nonce = MakeNonce();
    if (Timestamp.isEmpty())
        Timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    TParams protocol = {{QStringLiteral("oauth_consumer_key"), Credentials.ConsumerKey},
                        {QStringLiteral("oauth_nonce"), Nonce},
                        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                        {QStringLiteral("oauth_timestamp"), Timestamp},
                        {QStringLiteral("oauth_version"), QStringLiteral("1.0")}};
    // oauth_token is left out, rather than sent empty, while there is no token yet.
    if (!Credentials.Token.isEmpty())
        protocol.append({QStringLiteral("oauth_token"), Credentials.Token});
    protocol.append(Extra);
    // Body fields enter the signature but not the header; Extra enters both. oauth_signature is
    // appended only after the base string is built, so it is never signed itself.
    const QByteArray base = BaseString(Method, Url, protocol + BodyParams);
    protocol.append({QStringLiteral("oauth_signature"),
                     Sign(base, Credentials.ConsumerSecret, Credentials.TokenSecret)});
    QByteArray header = "OAuth ";
    // The parameters are written in insertion order, with each name and value encoded and each
    // value quoted.
    for (qsizetype i = 0; i < protocol.size(); ++i) {
        if (i > 0)
            header += ", ";
        header += Encode(protocol[i].first) + "=\"" + Encode(protocol[i].second) + '"';
    }
    return header;
}

TParams ParseForm(const QByteArray& Body)
{
    TParams params;
    // Empty pieces, as in "a=1&&b=2" or after a trailing '&', are skipped. A piece without '='
    // gets an empty value. Only the first '=' splits, so "a=b=c" gives a → "b=c".
    for (const QByteArray& pair : Body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        params.append({QString::fromUtf8(Decode(name)), QString::fromUtf8(Decode(value))});
    }
    return params;
}

QString FormValue(const TParams& Params, const QString& Name)
{
    // The first match wins. A missing name gives an empty string, which the callers in
    // TOAuthMicroblogPort treat as absent.
    for (const auto& [name, value] : Params)
        if (name == Name)
            return value;
    return {};
}

QByteArray EncodeForm(const TParams& Params)
{
    QByteArray body;
    // This uses the same Encode as the signature, so spaces become %20 and the body bytes match
    // the fields that AuthorizationHeader signed.
    for (const auto& [name, value] : Params) {
        if (!body.isEmpty())
            body += '&';
        body += Encode(name) + '=' + Encode(value);
    }
    return body;
}

} // namespace OAuth1
