/*
 * Holds the rules and texts the phone-message windows share: the signature and the room it leaves
 * for text, labels and hints, number masking, the send checks and refusal texts, the outgoing
 * message, the reply display, file import and the chooser's candidates. Each is a pure function of
 * its arguments.
 */
#include "ui/sms/logic/PhoneMesRules.h"

#include "core/UserType.h"

#include <QStringDecoder>
#include <algorithm>

QString PhoneMessageSignature(const QString& NickName, const QString& UserID)
{
    return NickName + QLatin1Char('[') + UserID + QStringLiteral("]:");
}

int PhoneMessageLimit(const QString& NickName, const QString& UserID)
{
    // The signature counts against the maximum: for nickname Ann and ID 42 it is Ann[42]:, 8
    // characters, so the limit is PhoneMessageMaxChars minus 8, never below 0.
    return std::max(0, PhoneMessageMaxChars - int(PhoneMessageSignature(NickName, UserID).size()));
}

QString PhoneLimitHint(int Limit)
{
    return QStringLiteral("短信消息总长度最多允许") + QString::number(Limit) +
           QStringLiteral("个字符！无论是汉字,英文或标点符号，都按1个字符处理。");
}

QString PhoneBalanceText(int Balance)
{
    return QStringLiteral("可用短信余额：") + QString::number(Balance);
}

QString PhoneTypedHint(int Length)
{
    return QStringLiteral("当前已输入") + QString::number(Length) + QStringLiteral("个字符！");
}

QString RecipientGroupCaption(int Rows)
{
    // Zero or a negative count gives the bare caption without a count.
    if (Rows <= 0)
        return QStringLiteral("接收者");
    return QStringLiteral("接收者<当前有") + QString::number(Rows) + QStringLiteral("个接收者>");
}

QString MaskPhoneNum(const QString& PhoneNum, int ViewerUserType)
{
    // Service and super-admin viewers see full numbers; others see the first four characters and
    // seven stars, so 12345678901 shows as 1234*******.
    if (ViewerUserType == UT_Service || ViewerUserType == UT_SuperAdmin)
        return PhoneNum;
    return PhoneNum.left(4) + QStringLiteral("*******");
}

QString PhoneSendDate(const QDateTime& When)
{
    // Fourteen digits, year down to second, with no separators; with no AP marker, hh gives the
    // 24-hour hour.
    return When.toString(QStringLiteral("yyyyMMddhhmmss"));
}

TPhoneSendCheck CheckPhoneSend(const QString& Content, const QString& PhoneList, int Rows,
                               int Balance)
{
    if (Content.trimmed().isEmpty())
        return TPhoneSendCheck::BlankContent;
    if (PhoneList.trimmed().isEmpty())
        return TPhoneSendCheck::NoRecipients;
    // A balance equal to the row count passes; a balance of 3 against 5 rows is refused.
    if (Balance < Rows)
        return TPhoneSendCheck::OverBalance;
    return TPhoneSendCheck::Ok;
}

QString PhoneSendRefusalText(TPhoneSendCheck Check)
{
    switch (Check) {
    case TPhoneSendCheck::NoRecipients:
        return QStringLiteral("请选择消息接收用户！");
    case TPhoneSendCheck::OverBalance:
        return QStringLiteral("您发送的短信条数超过了您的所剩额度！");
    default:
        // Blank content and Ok have no refusal text.
        return {};
    }
}

TPhoneMesItem BuildPhoneMessage(const QString& PhoneList, const QString& Content,
                                const QString& SendDate)
{
    TPhoneMesItem Item;
    Item.ToUserList = PhoneList;
    // Only the content is trimmed; the list and the date go as given.
    Item.Content = Content.trimmed();
    Item.SendDate = SendDate;
    Item.IsOnTime = false;
    return Item;
}

QString PhoneReplyFrom(const TPhoneMesItem& Reply)
{
    return Reply.FromNickName + QLatin1Char('[') + Reply.FromUser + QLatin1Char(']');
}

QString PhoneReplyDate(const QDateTime& ReceivedAt)
{
    return ReceivedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList ReadPhoneImport(const QByteArray& FileBytes)
{
    const auto Encoding =
        QStringConverter::encodingForData(FileBytes).value_or(QStringConverter::Utf8);
    QStringDecoder Decoder(Encoding);
    const QString Text = Decoder(FileBytes);
    QStringList Numbers;
    for (const QString& Line : Text.split(QLatin1Char('\n'))) {
        // Trimming also drops the \r of CRLF lines, so a\r\n\r\nb gives a and b.
        QString Number = Line.trimmed();
        // A leading U+FEFF left on a line is removed as well.
        if (Number.startsWith(QChar(0xFEFF)))
            Number = Number.mid(1).trimmed();
        if (!Number.isEmpty())
            Numbers << Number;
    }
    return Numbers;
}

QList<TMeInfo> PhoneChooserCandidates(const QList<TMeInfo>& Contacts,
                                      const QStringList& ListedNumbers)
{
    QList<TMeInfo> Result;
    for (const TMeInfo& Contact : Contacts) {
        // Numbers already listed are compared ignoring case.
        if (Contact.UserType == UT_SuperAdmin ||
            ListedNumbers.contains(Contact.PhoneNum, Qt::CaseInsensitive))
            continue;
        Result << Contact;
    }
    return Result;
}
