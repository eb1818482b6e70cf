#pragma once

#include "weibo/IMicroblogPort.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The client's two microblog accounts: entry 0 is the service's official account, entry 1 the
// user's own once authorised. Each entry is "token=secret", kept in memory only; a new
// personal pair goes to the message server, never to a file.
class TWeibo
{
public:
    // A box captioned "提示" with an error or an information icon.
    using TShowMessage = std::function<void(bool IsError, const QString& Text)>;
    // The newly authorised personal pair, for the message server.
    using TOnAuthorized = std::function<void(const QString& Token, const QString& TokenSecret)>;

    explicit TWeibo(std::unique_ptr<IMicroblogPort> Port);
    ~TWeibo();
    TWeibo(const TWeibo&) = delete;
    TWeibo& operator=(const TWeibo&) = delete;

    QString AppKey() const { return FAppKey; }
    void SetAppKey(const QString& Value) { FAppKey = Value; }
    QString AppSecret() const { return FAppSecret; }
    void SetAppSecret(const QString& Value) { FAppSecret = Value; }
    int UserCount() const { return int(FUserList.size()); }

    void SetShowMessage(TShowMessage Handler) { FShowMessage = std::move(Handler); }
    void SetOnAuthorized(TOnAuthorized Handler) { FOnAuthorized = std::move(Handler); }

    void AddUser(const QString& oauth_token, const QString& oauth_token_secret);
    void ClearUser();
    // Answers whether the call succeeded, after the box saying so; at once when there is no
    // account to post with, otherwise from the event loop, and not at all once this object is
    // gone. An empty Done is fine.
    using TOnDone = std::function<void(bool Ok)>;
    // Authorises the user's own account; the new pair is appended (a third entry when one
    // existed: posting keeps using entry 1 until the next login rebuilds the list).
    void Authorization(TOnDone Done = {});
    void SendToOfficial(const QString& Content, const QString& ImageFile, TOnDone Done = {});
    void SendToTeacher(const QString& Content, const QString& ImageFile, TOnDone Done = {});

private:
    void SendWith(int Entry, const QString& Content, const QString& ImageFile,
                  const QString& Success, const QString& Failure, TOnDone Done);
    void Show(bool IsError, const QString& Text) const;

    std::unique_ptr<IMicroblogPort> FPort;
    QStringList FUserList;
    QString FAppKey;
    QString FAppSecret;
    TShowMessage FShowMessage;
    TOnAuthorized FOnAuthorized;
};
