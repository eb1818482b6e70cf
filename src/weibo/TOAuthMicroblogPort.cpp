#include "TOAuthMicroblogPort.h"

#include "core/DebugOutput.h"
#include "weibo/TLoopbackCallback.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>

namespace {

void Trace(const QString& Line)
{
    DebugOutput(QStringLiteral("[TOAuthMicroblogPort]: ") + Line);
}

// A post succeeded when the service answered 2xx and, if it sent a JSON result code, that code
// is 0.
bool PostAccepted(const QByteArray& Body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(Body);
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("ret")))
        return true;
    return doc.object().value(QStringLiteral("ret")).toInt(-1) == 0;
}

} // namespace

TOAuthMicroblogPort::TOAuthMicroblogPort(TWeiboSettings Settings, TOpenBrowser OpenBrowser,
                                         QObject* Parent)
    : QObject(Parent), FSettings(std::move(Settings)), FOpenBrowser(std::move(OpenBrowser))
{
}

bool TOAuthMicroblogPort::Configured(const QString& Base, const char* What) const
{
    if (QUrl(Base).isValid() && !Base.isEmpty())
        return true;
    Trace(QStringLiteral("no %1 address in the [Weibo] settings").arg(QLatin1String(What)));
    return false;
}

TOAuthMicroblogPort::TReply TOAuthMicroblogPort::Wait(QNetworkReply* Reply)
{
    QEventLoop loop;
    connect(Reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!Reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    TReply result;
    result.Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.Body = Reply->readAll();
    if (Reply->error() != QNetworkReply::NoError)
        result.Error = Reply->errorString();
    else if (result.Status < 200 || result.Status >= 300)
        result.Error = QStringLiteral("HTTP %1").arg(result.Status);
    Reply->deleteLater();
    return result;
}

TOAuthMicroblogPort::TReply TOAuthMicroblogPort::PostForm(const QUrl& Url,
                                                          const OAuth1::TCredentials& Credentials,
                                                          const OAuth1::TParams& Extra,
                                                          const OAuth1::TParams& Fields)
{
    QNetworkRequest request(Url);
    request.setTransferTimeout(FSettings.TimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Authorization",
                         OAuth1::AuthorizationHeader("POST", Url, Credentials, Extra, Fields));
    return Wait(FNetwork.post(request, OAuth1::EncodeForm(Fields)));
}

TOAuthMicroblogPort::TReply TOAuthMicroblogPort::PostMultipart(
    const QUrl& Url, const OAuth1::TCredentials& Credentials, const OAuth1::TParams& Fields,
    const QString& PictureFile)
{
    auto* file = new QFile(PictureFile);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return {0, {}, QStringLiteral("cannot read the picture")};
    }
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : Fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    QHttpPart picture;
    picture.setHeader(QNetworkRequest::ContentTypeHeader,
                      QMimeDatabase().mimeTypeForFile(PictureFile).name());
    picture.setHeader(QNetworkRequest::ContentDispositionHeader,
                      QStringLiteral("form-data; name=\"pic\"; filename=\"%1\"")
                          .arg(QFileInfo(PictureFile).fileName().replace(QLatin1Char('"'), u'_')));
    picture.setBodyDevice(file);
    file->setParent(multipart);
    multipart->append(picture);

    QNetworkRequest request(Url);
    request.setTransferTimeout(FSettings.TimeoutMs);
    // A multipart body takes no part in the signature.
    request.setRawHeader("Authorization",
                         OAuth1::AuthorizationHeader("POST", Url, Credentials, {}, {}));
    QNetworkReply* reply = FNetwork.post(request, multipart);
    multipart->setParent(reply);
    return Wait(reply);
}

bool TOAuthMicroblogPort::GetUserToken(const QString& AppKey, const QString& AppSecret,
                                       QString& Token, QString& TokenSecret)
{
    if (!Configured(FSettings.OAuthBase, "OAuthBase"))
        return false;
    // The browser wait lets the user reach the menu again; one authorisation at a time.
    if (FAuthorizing) {
        Trace(QStringLiteral("an authorisation is already waiting for the browser"));
        return false;
    }
    FAuthorizing = true;
    const auto done = qScopeGuard([this] { FAuthorizing = false; });
    TLoopbackCallback callback;
    if (!callback.Listen()) {
        Trace(QStringLiteral("no loopback port for the authorisation callback"));
        return false;
    }
    const QUrl base(FSettings.OAuthBase);
    OAuth1::TCredentials credentials{AppKey, AppSecret, {}, {}};
    const TReply requested =
        PostForm(base.resolved(QUrl(QStringLiteral("request_token"))), credentials,
                 {{QStringLiteral("oauth_callback"), callback.CallbackUrl()}}, {});
    const OAuth1::TParams temporary = OAuth1::ParseForm(requested.Body);
    credentials.Token = OAuth1::FormValue(temporary, QStringLiteral("oauth_token"));
    credentials.TokenSecret = OAuth1::FormValue(temporary, QStringLiteral("oauth_token_secret"));
    if (!requested.Error.isEmpty() || credentials.Token.isEmpty()) {
        Trace(QStringLiteral("request token refused: ") + requested.Error);
        return false;
    }

    QUrl authorize = base.resolved(QUrl(QStringLiteral("authorize")));
    authorize.setQuery(QUrlQuery{{QStringLiteral("oauth_token"), credentials.Token}});
    if (!FOpenBrowser || !FOpenBrowser(authorize)) {
        Trace(QStringLiteral("the browser could not be opened for the authorisation"));
        return false;
    }
    if (!callback.Result()) {
        QEventLoop loop;
        QTimer::singleShot(FSettings.AuthorizeTimeoutMs, &loop, &QEventLoop::quit);
        connect(&callback, &TLoopbackCallback::Received, &loop, &QEventLoop::quit);
        connect(this, &TOAuthMicroblogPort::AuthorizationCancelled, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const std::optional<QUrlQuery> answer = callback.Result();
    const QString verifier =
        answer ? answer->queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded)
               : QString();
    if (!answer || verifier.isEmpty() ||
        answer->queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded) !=
            credentials.Token) {
        Trace(answer ? QStringLiteral("the authorisation was refused")
                     : QStringLiteral("the authorisation was not completed"));
        return false;
    }

    const TReply granted =
        PostForm(base.resolved(QUrl(QStringLiteral("access_token"))), credentials,
                 {{QStringLiteral("oauth_verifier"), verifier}}, {});
    const OAuth1::TParams access = OAuth1::ParseForm(granted.Body);
    const QString token = OAuth1::FormValue(access, QStringLiteral("oauth_token"));
    const QString secret = OAuth1::FormValue(access, QStringLiteral("oauth_token_secret"));
    if (!granted.Error.isEmpty() || token.isEmpty() || secret.isEmpty()) {
        Trace(QStringLiteral("access token refused: ") + granted.Error);
        return false;
    }
    Token = token;
    TokenSecret = secret;
    return true;
}

void TOAuthMicroblogPort::CancelAuthorization()
{
    Q_EMIT AuthorizationCancelled();
}

bool TOAuthMicroblogPort::SendWeibo(const QString& AppKey, const QString& AppSecret,
                                    const QString& Token, const QString& TokenSecret,
                                    const QString& Text, const QString& PictureFile)
{
    if (!Configured(FSettings.ApiBase, "ApiBase"))
        return false;
    const QUrl base(FSettings.ApiBase);
    const OAuth1::TCredentials credentials{AppKey, AppSecret, Token, TokenSecret};
    const OAuth1::TParams fields = {{QStringLiteral("format"), QStringLiteral("json")},
                                    {QStringLiteral("content"), Text}};
    const TReply reply =
        PictureFile.isEmpty()
            ? PostForm(base.resolved(QUrl(QStringLiteral("t/add"))), credentials, {}, fields)
            : PostMultipart(base.resolved(QUrl(QStringLiteral("t/add_pic"))), credentials, fields,
                            PictureFile);
    if (!reply.Error.isEmpty() || !PostAccepted(reply.Body)) {
        Trace(QStringLiteral("post refused: ") +
              (reply.Error.isEmpty() ? QString::fromUtf8(reply.Body.left(200)) : reply.Error));
        return false;
    }
    return true;
}
