/*
 * Keeps the application credentials and the list of account pairs, and turns the port's answers
 * into user messages. Authorization asks the port for a token and appends the granted pair.
 * SendToOfficial and SendToTeacher post through SendWith with entry 0 or entry 1. Show passes each
 * outcome to the optional message handler before Done runs.
 */
#include "TWeibo.h"

TWeibo::TWeibo(std::unique_ptr<IMicroblogPort> Port) : FPort(std::move(Port)) {}

TWeibo::~TWeibo() = default;

void TWeibo::AddUser(const QString& oauth_token, const QString& oauth_token_secret)
{
    // The pair is stored joined by '=' and split again at the first '=' in SendWith.
    FUserList.append(oauth_token + QLatin1Char('=') + oauth_token_secret);
}

void TWeibo::ClearUser()
{
    FUserList.clear();
}

void TWeibo::Authorization(TOnDone Done)
{
    FPort->GetUserToken(FAppKey, FAppSecret,
                        [this, Done](const std::optional<IMicroblogPort::TToken>& Granted) {
                            if (!Granted) {
                                Show(true, QStringLiteral("很遗憾，授权不成功！"));
                            } else {
                                AddUser(Granted->Token, Granted->TokenSecret);
                                if (FOnAuthorized)
                                    FOnAuthorized(Granted->Token, Granted->TokenSecret);
                            }
                            if (Done)
                                Done(Granted.has_value());
                        });
}

void TWeibo::SendToOfficial(const QString& Content, const QString& ImageFile, TOnDone Done)
{
    SendWith(0, Content, ImageFile, QStringLiteral("发送微博到官方微博成功！"),
             QStringLiteral("发送微博到官方微博失败！"), std::move(Done));
}

void TWeibo::SendToTeacher(const QString& Content, const QString& ImageFile, TOnDone Done)
{
    SendWith(1, Content, ImageFile, QStringLiteral("发送微博到个人微博成功！"),
             QStringLiteral("发送微博到个人微博失败！"), std::move(Done));
}

void TWeibo::SendWith(int Entry, const QString& Content, const QString& ImageFile,
                      const QString& Success, const QString& Failure, TOnDone Done)
{
    // A missing entry fails at once, with no message and no port call; for example, SendToTeacher
    // with only entry 0 present.
    if (FUserList.size() <= Entry) {
        if (Done)
            Done(false);
        return;
    }
    // A token never holds "=", a secret might: the first one separates them.
    const QString& entry = FUserList[Entry];
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    // "abc=x=y" gives token "abc" and secret "x=y". An entry with no '=' is all token, with an
    // empty secret.
    const QString token = eq < 0 ? entry : entry.left(eq);
    const QString secret = eq < 0 ? QString() : entry.mid(eq + 1);
    FPort->SendWeibo(FAppKey, FAppSecret, token, secret, Content, ImageFile,
                     [this, Success, Failure, Done](bool Sent) {
                         Show(!Sent, Sent ? Success : Failure);
                         if (Done)
                             Done(Sent);
                     });
}

void TWeibo::Show(bool IsError, const QString& Text) const
{
    if (FShowMessage)
        FShowMessage(IsError, Text);
}
