#pragma once

#include "core/TMeInfo.h"
#include "core/TPhoneMesItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Everything a phone message may hold, the sender's signature included.
inline constexpr int PhoneMessageMaxChars = 70;

// The signature the server puts before the text: nickname + "[" + user ID + "]:".
QString PhoneMessageSignature(const QString& NickName, const QString& UserID);
// What is left for the typed text once the signature is counted; never below zero.
int PhoneMessageLimit(const QString& NickName, const QString& UserID);

QString PhoneLimitHint(int Limit);     // LbHint1
QString PhoneBalanceText(int Balance); // LbSMSCount
QString PhoneTypedHint(int Length);    // LbHint
// The recipient group's caption for that many rows.
QString RecipientGroupCaption(int Rows);

// A number as a viewer of that user type may see it: staff (3) and administrators (99) see it
// whole, everyone else its first four characters and a row of stars.
QString MaskPhoneNum(const QString& PhoneNum, int ViewerUserType);

// The send date the message carries: "yyyyMMddhhmmss".
QString PhoneSendDate(const QDateTime& When);

enum class TPhoneSendCheck
{
    Ok,
    BlankContent, // only the memo takes the focus
    NoRecipients, // "请选择消息接收用户！"
    OverBalance,  // "您发送的短信条数超过了您的所剩额度！"
};
// Rows counts every listed recipient; PhoneList is the non-blank numbers joined by ",".
TPhoneSendCheck CheckPhoneSend(const QString& Content, const QString& PhoneList, int Rows,
                               int Balance);
// The box text of a refusal; empty for Ok and BlankContent.
QString PhoneSendRefusalText(TPhoneSendCheck Check);

TPhoneMesItem BuildPhoneMessage(const QString& PhoneList, const QString& Content,
                                const QString& SendDate);

// The received-message window's fields.
QString PhoneReplyFrom(const TPhoneMesItem& Reply);  // "来自": nickname[id]
QString PhoneReplyDate(const QDateTime& ReceivedAt); // "日期": yyyy-MM-dd HH:mm:ss

// The numbers of an imported text file: one per line (LF or CR LF), blank lines left out,
// each trimmed. A byte-order mark chooses the encoding; without one the file is read as
// UTF-8, which keeps every ASCII number intact whatever the file's code page.
QStringList ReadPhoneImport(const QByteArray& FileBytes);

// The contacts the chooser offers: every contact but administrators and those whose number is
// already listed.
QList<TMeInfo> PhoneChooserCandidates(const QList<TMeInfo>& Contacts,
                                      const QStringList& ListedNumbers);
