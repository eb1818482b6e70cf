#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDevServer;
class TDevSession;
struct TDevRequest;

// Phone messages on the loopback server: it charges each one against the sender's balance
// and keeps what a phone gateway would have sent; a test or the demo pushes a phone's reply
// or a use of the balance made elsewhere (an instruction sent by phone).
class TDevSmsService
{
public:
    // What the signature and the text may hold together, as a phone gateway allows.
    static constexpr int MaxChars = 70;

    struct TSent
    {
        QString FromUser;
        QStringList Numbers;
        QString Content; // as the phones get it, signature first
    };

    explicit TDevSmsService(TDevServer& Server);

    // Delivers a reply from the phone number to the user (10024); the sender is the contact
    // with that number when there is one. Returns the connections reached.
    int PushReply(const QString& ToUser, const QString& PhoneNum, const QString& Content);
    // Takes Count messages from the user's balance and tells the user one by one (10033).
    // False for an unknown account or a balance too small.
    bool UseBalance(const QString& UserId, int Count);

    const QList<TSent>& Sent() const { return FSent; }

    // The distinct numbers of a comma list, or nothing when any is not a phone number.
    static QStringList ParseNumbers(const QString& ToUserList);

private:
    void OnPhoneMessage(TDevSession& Session, const TDevRequest& Request);

    TDevServer& FServer;
    QList<TSent> FSent;
};
