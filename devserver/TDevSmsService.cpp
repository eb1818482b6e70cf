/*
 * Handles phone-message requests. OnPhoneMessage checks the sender's module list, the numbers, the
 * length and the balance, then charges one message per distinct number and records the send in
 * FSent. Tests or the demo call PushReply and UseBalance to deliver a phone's reply or spend
 * balance outside a request.
 */
#include "devserver/TDevSmsService.h"

#include "core/ModuleList.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

#include <QRegularExpression>

namespace {

constexpr int SmsModule = 88;

QString SendResult(bool Ok, int Balance)
{
    TJsonWriter W;
    W.BeginObject().AddBool(u"ok", Ok).AddInt(u"smscount", Balance).EndObject();
    return W.TakeText();
}

} // namespace

TDevSmsService::TDevSmsService(TDevServer& Server) : FServer(Server)
{
    FServer.Register(PN_PhoneMessage, [this](TDevSession& Session, const TDevRequest& Request) {
        OnPhoneMessage(Session, Request);
    });
}

QStringList TDevSmsService::ParseNumbers(const QString& ToUserList)
{
    // An optional plus and 3 to 20 digits. For example, "123, 456,,123" gives 123 and 456, while
    // "123,abc" gives nothing.
    static const QRegularExpression Phone(QStringLiteral("^\\+?[0-9]{3,20}$"));
    QStringList Numbers;
    for (const QString& Part : ToUserList.split(QLatin1Char(','))) {
        const QString Number = Part.trimmed();
        if (Number.isEmpty())
            continue;
        if (!Phone.match(Number).hasMatch())
            return {};
        if (!Numbers.contains(Number))
            Numbers << Number;
    }
    return Numbers;
}

void TDevSmsService::OnPhoneMessage(TDevSession& Session, const TDevRequest& Request)
{
    // This is never null, because the handler needs login and Dispatch calls it only once
    // AccountOf finds an account.
    TDevAccount* Sender = FServer.AccountOf(Session);
    // The signature is the server's to make: a client cannot send in someone else's name.
    const QString Signature =
        Sender->NickName + QLatin1Char('[') + Sender->UserId + QStringLiteral("]:");
    const QString Content = Request.Data.GetString(u"content");
    // A signature the client already prepended is stripped, so it is neither counted nor sent
    // twice.
    const QString Text = Content.startsWith(Signature) ? Content.mid(Signature.size()) : Content;
    const QStringList Numbers = ParseNumbers(Request.Data.GetString(u"touserlist"));
    const bool Allowed = ModuleListContains(Sender->EnumModule, SmsModule);
    // Signature and text share the limit. For nickname Ann and user a1, "Ann[a1]:" takes 8
    // characters, leaving 62 for the text.
    const bool Fits = !Text.trimmed().isEmpty() && Signature.size() + Text.size() <= MaxChars;
    if (!Allowed || !Fits || Numbers.isEmpty() || Sender->PhoneMesCount < Numbers.size()) {
        // A refusal takes nothing and reports the current balance.
        Session.Send(PN_PhoneMessage, SendResult(false, Sender->PhoneMesCount));
        return;
    }
    Sender->PhoneMesCount -= int(Numbers.size());
    FSent.append({Sender->UserId, Numbers, Signature + Text});
    Session.Send(PN_PhoneMessage, SendResult(true, Sender->PhoneMesCount));
}

int TDevSmsService::PushReply(const QString& ToUser, const QString& PhoneNum,
                              const QString& Content)
{
    QString FromUser, FromNickName;
    // When several accounts share the number, the last one is the sender. An empty number names no
    // sender.
    for (const TDevAccount& Account : FServer.Data().Accounts())
        if (!PhoneNum.isEmpty() && Account.PhoneNum == PhoneNum) {
            FromUser = Account.UserId;
            FromNickName = Account.NickName;
        }
    TJsonWriter W;
    W.BeginObject()
        .AddString(u"fromuser", FromUser)
        .AddString(u"fromnickname", FromNickName)
        .AddString(u"content", Content)
        .AddString(u"phonenum", PhoneNum)
        .EndObject();
    // Counted before sending, and 0 when the user is offline.
    const int Reached = int(FServer.SessionsOf(ToUser).size());
    FServer.SendToUser(ToUser, PN_PhoneSendMes, W.Text());
    return Reached;
}

bool TDevSmsService::UseBalance(const QString& UserId, int Count)
{
    TDevAccount* Account = FServer.Data().FindAccount(UserId);
    if (!Account || Count < 0 || Account->PhoneMesCount < Count)
        return false;
    Account->PhoneMesCount -= Count;
    TJsonWriter W;
    W.BeginObject().EndObject();
    // One empty envelope goes out per message, so a Count of 0 sends nothing and still returns
    // true.
    for (int I = 0; I < Count; ++I)
        FServer.SendToUser(Account->UserId, PN_DecreaseCmsCount, W.Text());
    return true;
}
