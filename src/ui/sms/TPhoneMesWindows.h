#pragma once

#include "core/TMeInfo.h"
#include "core/TPhoneMesItem.h"
#include "ui/sms/TPhoneMesPrompts.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

class TMessageBoxService;
class TVekAppClient;
class TfrmRecPhoneMes;
class TfrmSendPhoneMes;

// The phone-message windows of one main window: at most one send window, and one received
// window per reply. Windows still open when this goes are closed with it.
class TPhoneMesWindows
{
public:
    TPhoneMesWindows(TVekAppClient& Client, TMessageBoxService& Boxes,
                     TPhoneMesPrompts Prompts = {});
    ~TPhoneMesWindows();
    TPhoneMesWindows(const TPhoneMesWindows&) = delete;
    TPhoneMesWindows& operator=(const TPhoneMesWindows&) = delete;

    // The send window (made when none is open) with the contact added, brought to the front.
    TfrmSendPhoneMes* OpenForContact(const QString& NickName, const QString& PhoneNum);
    // The same with every contact of a group, in group order.
    TfrmSendPhoneMes* OpenForGroup(const QList<TMeInfo>& Contacts);
    // A new received window for the reply.
    TfrmRecPhoneMes* ShowReply(const TPhoneMesItem& Reply, const QDateTime& ReceivedAt);
    // The open send window follows a change of the balance.
    void BalanceChanged();

    TfrmSendPhoneMes* SendWindow() const;
    QList<TfrmRecPhoneMes*> ReplyWindows() const;

private:
    TfrmSendPhoneMes* EnsureSendWindow();

    TVekAppClient& FClient;
    TMessageBoxService& FBoxes;
    TPhoneMesPrompts FPrompts;
    QPointer<TfrmSendPhoneMes> FSend;
    QList<QPointer<TfrmRecPhoneMes>> FReplies;
};
