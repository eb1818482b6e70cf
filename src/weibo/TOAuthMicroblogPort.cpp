/*
 * Implements the microblog port over Qt networking with OAuth 1.0a. GetUserToken creates the
 * TAuthorization and a loopback listener, then posts for a request token. OnRequestToken opens the
 * browser at the authorize address and waits for the callback or for FConsentTimer. OnConsent
 * checks the returned token and verifier and posts for the access token, and OnAccessToken hands
 * the pair on. EndAuthorization is the single place that clears FAuthorization and calls Done.
 * SendWeibo posts a signed form, or multipart when there is a picture; every reply is turned into
 * a TReply by Answer.
 */
#include "TOAuthMicroblogPort.h"

#include "core/DebugOutput.h"
#include "weibo/TLoopbackCallback.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkReply>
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
    // A body that is not a JSON object, or has no "ret", counts as accepted. A non-numeric "ret"
    // becomes -1 and fails. So {"ret":0} passes and {"ret":3} fails.
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("ret")))
        return true;
    return doc.object().value(QStringLiteral("ret")).toInt(-1) == 0;
}

} // namespace

TOAuthMicroblogPort::TOAuthMicroblogPort(TWeiboSettings Settings, TOpenBrowser OpenBrowser,
                                         QObject* Parent)
    : QObject(Parent), FSettings(std::move(Settings)), FOpenBrowser(std::move(OpenBrowser))
{
    // The consent limit fires only once, and its timeout goes through OnConsent just as an arrival
    // from the browser does.
    FConsentTimer.setSingleShot(true);
    connect(&FConsentTimer, &QTimer::timeout, this, &TOAuthMicroblogPort::OnConsent);
}

TOAuthMicroblogPort::~TOAuthMicroblogPort() = default;

bool TOAuthMicroblogPort::Configured(const QString& Base, const char* What) const
{
    // An empty string still makes a valid QUrl, so the emptiness test is what catches a missing
    // setting.
    if (QUrl(Base).isValid() && !Base.isEmpty())
        return true;
    Trace(QStringLiteral("no %1 address in the [Weibo] settings").arg(QLatin1String(What)));
    return false;
}

// Answers known at once still come from the event loop, as the callers' contract says.
void TOAuthMicroblogPort::Later(std::function<void()> Step)
{
    // The queued call never runs inside the public method that scheduled it. Because it runs in
    // the context of this object, it is dropped if the port is destroyed first.
    QMetaObject::invokeMethod(this, std::move(Step), Qt::QueuedConnection);
}

void TOAuthMicroblogPort::Answer(QNetworkReply* Reply, TOnReply Done)
{
    // With this as context, the handler does not run after the port is gone. Status stays 0 when
    // no HTTP response came, for example on a transfer timeout; Error then takes errorString. A
    // 2xx status with no transport error leaves Error empty.
    connect(Reply, &QNetworkReply::finished, this, [Reply, Done = std::move(Done)] {
        TReply result;
        result.Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.Body = Reply->readAll();
        if (Reply->error() != QNetworkReply::NoError)
            result.Error = Reply->errorString();
        else if (result.Status < 200 || result.Status >= 300)
            result.Error = QStringLiteral("HTTP %1").arg(result.Status);
        // The body is read before the reply is scheduled for deletion; the reply is not deleted
        // directly from within its own finished signal.
        Reply->deleteLater();
        Done(result);
    });
}

void TOAuthMicroblogPort::PostForm(const QUrl& Url, const OAuth1::TCredentials& Credentials,
                                   const OAuth1::TParams& Extra, const OAuth1::TParams& Fields,
                                   TOnReply Done)
{
    QNetworkRequest request(Url);
    // The transfer aborts when no data moves for TimeoutMs, and the reply then finishes with an
    // error.
    request.setTransferTimeout(FSettings.TimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Fields go both into the signature and, through EncodeForm with the same encoding, into the
    // body. The service can then rebuild the same base string.
    request.setRawHeader("Authorization",
                         OAuth1::AuthorizationHeader("POST", Url, Credentials, Extra, Fields));
    Answer(FNetwork.post(request, OAuth1::EncodeForm(Fields)), std::move(Done));
}

void TOAuthMicroblogPort::PostMultipart(const QUrl& Url, const OAuth1::TCredentials& Credentials,
                                        const OAuth1::TParams& Fields, const QString& PictureFile,
                                        TOnReply Done)
{
    // The picture is opened before anything is built. If it cannot be opened, the call answers
    // from the event loop with Status 0 and an error text.
    auto* file = new QFile(PictureFile);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        Later([Done] { Done({0, {}, QStringLiteral("cannot read the picture")}); });
        return;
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
    // Ownership chains file → multipart → reply, and the reply is deleted in Answer, so all three
    // go away together.
    file->setParent(multipart);
    multipart->append(picture);

    QNetworkRequest request(Url);
    request.setTransferTimeout(FSettings.TimeoutMs);
    // A multipart body takes no part in the signature.
    request.setRawHeader("Authorization",
                         OAuth1::AuthorizationHeader("POST", Url, Credentials, {}, {}));
    QNetworkReply* reply = FNetwork.post(request, multipart);
    multipart->setParent(reply);
    Answer(reply, std::move(Done));
}

void TOAuthMicroblogPort::GetUserToken(const QString& AppKey, const QString& AppSecret,
                                       TOnToken Done)
{
    if (!Configured(FSettings.OAuthBase, "OAuthBase")) {
        Later([Done] { Done(std::nullopt); });
        return;
    }
    // The browser wait lets the user reach the menu again; one authorisation at a time.
    if (FAuthorization) {
        Trace(QStringLiteral("an authorisation is already waiting for the browser"));
        Later([Done] { Done(std::nullopt); });
        return;
    }
    auto* callback = new TLoopbackCallback(this);
    // FAuthorization is set before Listen, so a failure can go through EndAuthorization, which
    // deletes the listener and answers Done.
    FAuthorization = TAuthorization{{AppKey, AppSecret, {}, {}}, callback, std::move(Done)};
    if (!callback->Listen()) {
        Trace(QStringLiteral("no loopback port for the authorisation callback"));
        Later([this] { EndAuthorization(std::nullopt); });
        return;
    }
    const QUrl base(FSettings.OAuthBase);
    // Relative names resolve against OAuthBase. A base ending in "/oauth/" gives
    // ".../oauth/request_token", while one ending in "/oauth" gives ".../request_token". The
    // credentials have no token yet, so the signing key ends in "&".
    PostForm(base.resolved(QUrl(QStringLiteral("request_token"))), FAuthorization->Credentials,
             {{QStringLiteral("oauth_callback"), callback->CallbackUrl()}}, {},
             [this](const TReply& Requested) { OnRequestToken(Requested); });
}

void TOAuthMicroblogPort::OnRequestToken(const TReply& Requested)
{
    // FAuthorization is used without a check. While this request is in flight nothing resets it,
    // because CancelAuthorization acts only once WaitingForConsent is set.
    OAuth1::TCredentials& credentials = FAuthorization->Credentials;
    const OAuth1::TParams temporary = OAuth1::ParseForm(Requested.Body);
    // The temporary pair is kept in the credentials. The callback check compares against this
    // token, and the access-token request is signed with it.
    credentials.Token = OAuth1::FormValue(temporary, QStringLiteral("oauth_token"));
    credentials.TokenSecret = OAuth1::FormValue(temporary, QStringLiteral("oauth_token_secret"));
    if (!Requested.Error.isEmpty() || credentials.Token.isEmpty()) {
        Trace(QStringLiteral("request token refused: ") + Requested.Error);
        EndAuthorization(std::nullopt);
        return;
    }
    QUrl authorize = QUrl(FSettings.OAuthBase).resolved(QUrl(QStringLiteral("authorize")));
    authorize.setQuery(QUrlQuery{{QStringLiteral("oauth_token"), credentials.Token}});
    // An empty browser opener counts as a failure to open.
    if (!FOpenBrowser || !FOpenBrowser(authorize)) {
        Trace(QStringLiteral("the browser could not be opened for the authorisation"));
        EndAuthorization(std::nullopt);
        return;
    }
    // If the listener already holds a result, Received has already been emitted and will not come
    // again, so consent is handled at once.
    if (FAuthorization->Callback->Result()) {
        OnConsent();
        return;
    }
    FAuthorization->WaitingForConsent = true;
    connect(FAuthorization->Callback, &TLoopbackCallback::Received, this,
            &TOAuthMicroblogPort::OnConsent);
    // On timeout, OnConsent finds no result and the flow fails.
    FConsentTimer.start(FSettings.AuthorizeTimeoutMs);
}

// The browser came back, the time for it ran out, or the user gave up.
void TOAuthMicroblogPort::OnConsent()
{
    // Ignores a late timeout or a late call once the flow has ended.
    if (!FAuthorization)
        return;
    FAuthorization->WaitingForConsent = false;
    FConsentTimer.stop();
    // Disconnecting first keeps a later Received from entering again.
    disconnect(FAuthorization->Callback, nullptr, this, nullptr);
    const OAuth1::TCredentials& credentials = FAuthorization->Credentials;
    const std::optional<QUrlQuery> answer = FAuthorization->Callback->Result();
    const QString verifier =
        answer ? answer->queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded)
               : QString();
    // The returned token must equal the temporary token, and an empty verifier counts as refused.
    // Either way, a callback that does not belong to this request is rejected.
    if (!answer || verifier.isEmpty() ||
        answer->queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded) !=
            credentials.Token) {
        Trace(answer ? QStringLiteral("the authorisation was refused")
                     : QStringLiteral("the authorisation was not completed"));
        EndAuthorization(std::nullopt);
        return;
    }
    // The credentials now carry the temporary token, so this request is signed with the key
    // "consumer secret&temporary secret".
    PostForm(QUrl(FSettings.OAuthBase).resolved(QUrl(QStringLiteral("access_token"))), credentials,
             {{QStringLiteral("oauth_verifier"), verifier}}, {},
             [this](const TReply& Granted) { OnAccessToken(Granted); });
}

void TOAuthMicroblogPort::OnAccessToken(const TReply& Granted)
{
    const OAuth1::TParams access = OAuth1::ParseForm(Granted.Body);
    const QString token = OAuth1::FormValue(access, QStringLiteral("oauth_token"));
    const QString secret = OAuth1::FormValue(access, QStringLiteral("oauth_token_secret"));
    // Both the token and the secret must be present; a reply with only one of them is a failure.
    if (!Granted.Error.isEmpty() || token.isEmpty() || secret.isEmpty()) {
        Trace(QStringLiteral("access token refused: ") + Granted.Error);
        EndAuthorization(std::nullopt);
        return;
    }
    EndAuthorization(TToken{token, secret});
}

void TOAuthMicroblogPort::EndAuthorization(const std::optional<TToken>& Granted)
{
    if (!FAuthorization)
        return;
    // Done is moved out and FAuthorization cleared before Done is called, so Done may call
    // GetUserToken again and start a new flow.
    const TOnToken done = std::move(FAuthorization->Done);
    // The listener may be the sender of the signal being handled.
    FAuthorization->Callback->deleteLater();
    FAuthorization.reset();
    done(Granted);
}

void TOAuthMicroblogPort::CancelAuthorization()
{
    // Acts only during the browser wait; earlier legs run to their own answer. OnConsent then
    // finds no result and ends in failure.
    if (FAuthorization && FAuthorization->WaitingForConsent)
        OnConsent();
}

void TOAuthMicroblogPort::SendWeibo(const QString& AppKey, const QString& AppSecret,
                                    const QString& Token, const QString& TokenSecret,
                                    const QString& Text, const QString& PictureFile, TOnSent Done)
{
    if (!Configured(FSettings.ApiBase, "ApiBase")) {
        Later([Done] { Done(false); });
        return;
    }
    const QUrl base(FSettings.ApiBase);
    const OAuth1::TCredentials credentials{AppKey, AppSecret, Token, TokenSecret};
    const OAuth1::TParams fields = {{QStringLiteral("format"), QStringLiteral("json")},
                                    {QStringLiteral("content"), Text}};
    // Success needs a 2xx reply and an accepted "ret". When a post fails, at most 200 bytes of the
    // body are logged.
    auto answered = [Done](const TReply& Reply) {
        const bool sent = Reply.Error.isEmpty() && PostAccepted(Reply.Body);
        if (!sent)
            Trace(QStringLiteral("post refused: ") +
                  (Reply.Error.isEmpty() ? QString::fromUtf8(Reply.Body.left(200)) : Reply.Error));
        Done(sent);
    };
    // With a picture, the post goes to t/add_pic as multipart, whose fields take no part in the
    // signature.
    if (PictureFile.isEmpty())
        PostForm(base.resolved(QUrl(QStringLiteral("t/add"))), credentials, {}, fields,
                 std::move(answered));
    else
        PostMultipart(base.resolved(QUrl(QStringLiteral("t/add_pic"))), credentials, fields,
                      PictureFile, std::move(answered));
}
