#include "TWeibo.h"

TWeibo::TWeibo(std::unique_ptr<IMicroblogPort> Port) : FPort(std::move(Port)) {}

TWeibo::~TWeibo() = default;

void TWeibo::AddUser(const QString& oauth_token, const QString& oauth_token_secret)
{
    FUserList.append(oauth_token + QLatin1Char('=') + oauth_token_secret);
}

void TWeibo::ClearUser()
{
    FUserList.clear();
}

bool TWeibo::Authorization()
{
    QString token;
    QString secret;
    if (!FPort->GetUserToken(FAppKey, FAppSecret, token, secret)) {
        Show(true, QStringLiteral("很遗憾，授权不成功！"));
        return false;
    }
    AddUser(token, secret);
    if (FOnAuthorized)
        FOnAuthorized(token, secret);
    return true;
}

bool TWeibo::SendToOfficial(const QString& Content, const QString& ImageFile)
{
    return SendWith(0, Content, ImageFile, QStringLiteral("发送微博到官方微博成功！"),
                    QStringLiteral("发送微博到官方微博失败！"));
}

bool TWeibo::SendToTeacher(const QString& Content, const QString& ImageFile)
{
    return SendWith(1, Content, ImageFile, QStringLiteral("发送微博到个人微博成功！"),
                    QStringLiteral("发送微博到个人微博失败！"));
}

bool TWeibo::SendWith(int Entry, const QString& Content, const QString& ImageFile,
                      const QString& Success, const QString& Failure)
{
    if (FUserList.size() <= Entry)
        return false;
    // A token never holds "=", a secret might: the first one separates them.
    const QString& entry = FUserList[Entry];
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    const QString token = eq < 0 ? entry : entry.left(eq);
    const QString secret = eq < 0 ? QString() : entry.mid(eq + 1);
    const bool sent = FPort->SendWeibo(FAppKey, FAppSecret, token, secret, Content, ImageFile);
    Show(!sent, sent ? Success : Failure);
    return sent;
}

void TWeibo::Show(bool IsError, const QString& Text) const
{
    if (FShowMessage)
        FShowMessage(IsError, Text);
}
