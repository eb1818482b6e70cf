/*
 * Checks the phone-message rules as plain functions. It covers the length left for text once the
 * sender's signature is added, how a viewer's type masks numbers, and the order of the send
 * checks. It also covers building a message from trimmed text and reading an imported number file
 * in several encodings. TPhoneRecipients keeps each number once, shows it masked or whole, and
 * joins the numbers into the comma list a send carries. PhoneChooserCandidates filters contacts
 * before the chooser shows them.
 */
#include "ui/sms/logic/PhoneMesRules.h"
#include "ui/sms/logic/TPhoneRecipients.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneMesRulesTest, LimitLeavesRoomForTheSignature)
{
    struct Case
    {
        QString NickName;
        QString UserID;
        int Limit;
    };
    // The signature is nickname, '[', ID, "]:", and the limit is 70 less its length. A 4-character
    // nickname and the 6-character "kefu01" give 4+1+6+2 = 13 and a limit of 57. Empty names give
    // 3 and 67. An 80-character nickname would go below zero, so the limit stops at 0.
    const Case Cases[] = {
        {QStringLiteral("小美"), QStringLiteral("kf01"), 61}, // 70 - (2 + 1 + 4 + 2)
        {QStringLiteral("客服小美"), QStringLiteral("kefu01"), 57},
        {QString(), QString(), 67},
        {QString(80, QChar(u'长')), QStringLiteral("x"), 0}, // never negative
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(PhoneMessageLimit(C.NickName, C.UserID), C.Limit) << C.NickName.toStdString();
        // The identity with the signature length is checked only where the limit was not clamped
        // to 0.
        if (C.Limit > 0) {
            EXPECT_EQ(PhoneMessageSignature(C.NickName, C.UserID).size() + C.Limit,
                      PhoneMessageMaxChars);
        }
    }
    EXPECT_EQ(PhoneLimitHint(61), QStringLiteral("短信消息总长度最多允许61个字符！无论是汉字,英文"
                                                 "或标点符号，都按1个字符处理。"));
    EXPECT_EQ(PhoneBalanceText(2), QStringLiteral("可用短信余额：2"));
    EXPECT_EQ(PhoneTypedHint(0), QStringLiteral("当前已输入0个字符！"));
    EXPECT_EQ(RecipientGroupCaption(0), QStringLiteral("接收者"));
    EXPECT_EQ(RecipientGroupCaption(3), QStringLiteral("接收者<当前有3个接收者>"));
}

TEST(PhoneMesRulesTest, NumbersAreMaskedForEveryoneButStaff)
{
    struct Case
    {
        int Viewer;
        const char* Number;
        const char* Shown;
    };
    // Viewer types 3 and 99 see the whole number. Every other type sees its first four characters
    // and then seven stars, whatever the length: "138" becomes "138*******" and an empty number
    // becomes seven stars.
    const Case Cases[] = {
        {3, "13800000001", "13800000001"},
        {99, "13800000001", "13800000001"},
        {1, "13800000001", "1380*******"},
        {2, "13800000001", "1380*******"},
        {4, "13800000001", "1380*******"},
        {4, "138", "138*******"},
        {4, "", "*******"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MaskPhoneNum(C.Number, C.Viewer), QString::fromUtf8(C.Shown))
            << C.Viewer << " " << C.Number;
}

TEST(PhoneMesRulesTest, SendIsCheckedInOrderAndBuiltFromTheTrimmedText)
{
    using enum TPhoneSendCheck;
    // The checks run in order: blank content first, then an empty number list, then more rows than
    // balance.
    EXPECT_EQ(CheckPhoneSend(" \n", QString(), 0, 0), BlankContent);
    EXPECT_EQ(CheckPhoneSend("hi", QString(), 1, 5), NoRecipients); // a row without a number
    EXPECT_EQ(CheckPhoneSend("hi", "1,2,3", 3, 2), OverBalance);
    EXPECT_EQ(CheckPhoneSend("hi", "1,2,3", 3, 3), Ok);
    // Rows count, not numbers: a row without a number still asks for a message.
    EXPECT_EQ(CheckPhoneSend("hi", "1,2", 3, 2), OverBalance);
    EXPECT_EQ(PhoneSendRefusalText(NoRecipients), QStringLiteral("请选择消息接收用户！"));
    EXPECT_EQ(PhoneSendRefusalText(OverBalance),
              QStringLiteral("您发送的短信条数超过了您的所剩额度！"));
    // Blank content has no refusal text, so no box is shown for it.
    EXPECT_TRUE(PhoneSendRefusalText(BlankContent).isEmpty());

    const QDateTime Opened(QDate(2026, 3, 2), QTime(9, 5, 7));
    // Content is trimmed and the recipient list passes through. The send date is the window-open
    // time as a 14-digit year-to-second stamp, and the message is not timed.
    const TPhoneMesItem Item = BuildPhoneMessage("138,139", "  明早开盘 \n", PhoneSendDate(Opened));
    EXPECT_EQ(Item.ToUserList, QStringLiteral("138,139"));
    EXPECT_EQ(Item.Content, QStringLiteral("明早开盘"));
    EXPECT_EQ(Item.SendDate, QStringLiteral("20260302090507"));
    EXPECT_FALSE(Item.IsOnTime);

    TPhoneMesItem Reply;
    Reply.FromUser = QStringLiteral("kehu01");
    Reply.FromNickName = QStringLiteral("张小明");
    EXPECT_EQ(PhoneReplyFrom(Reply), QStringLiteral("张小明[kehu01]"));
    EXPECT_EQ(PhoneReplyDate(QDateTime(QDate(2026, 3, 2), QTime(21, 4, 0))),
              QStringLiteral("2026-03-02 21:04:00"));
}

TEST(PhoneMesRulesTest, ImportKeepsEveryNonBlankLineTrimmed)
{
    // Windows line ends, an empty line and a tab-only line must all be skipped, and the spaces
    // around a number trimmed.
    const QByteArray Windows = "13800000001\r\n\r\n  13800000002 \r\n\t\r\n13800000003";
    const QStringList Expected = {"13800000001", "13800000002", "13800000003"};
    EXPECT_EQ(ReadPhoneImport(Windows), Expected);
    EXPECT_EQ(ReadPhoneImport("\xEF\xBB\xBF" + Windows), Expected);
    // Builds UTF-16 little-endian by hand: the byte-order mark, then each character's low byte
    // before its high byte.
    QByteArray Utf16("\xFF\xFE", 2);
    for (QChar C : QStringLiteral("138\r\n\r\n139\n"))
        Utf16.append(char(C.unicode() & 0xff)).append(char(C.unicode() >> 8));
    EXPECT_EQ(ReadPhoneImport(Utf16), QStringList({"138", "139"}));
    EXPECT_TRUE(ReadPhoneImport("\n \r\n").isEmpty());
    EXPECT_TRUE(ReadPhoneImport(QByteArray()).isEmpty());
}

TEST(PhoneRecipientsTest, ListKeepsEachNumberOnceAndSkipsBlankNames)
{
    // The row shown below is masked as MaskPhoneNum masks for viewer type 4.
    TPhoneRecipients List(4);
    EXPECT_TRUE(List.AddItem(QStringLiteral("张小明"), QStringLiteral("13800000001")));
    // A number already listed is refused whatever the name. A blank name is refused even with a
    // new number.
    EXPECT_FALSE(List.AddItem(QStringLiteral("又一个"), QStringLiteral("13800000001")));
    EXPECT_FALSE(List.AddItem(QStringLiteral("  "), QStringLiteral("13800000009")));
    EXPECT_TRUE(List.AddItem(QStringLiteral("无号码"), QString()));
    // One row may have no number; a second is refused as a repeat of the blank number.
    EXPECT_FALSE(List.AddItem(QStringLiteral("也无号码"), QString())); // one blank number
    EXPECT_TRUE(List.AddImported(QStringLiteral("abc-1")));
    EXPECT_FALSE(List.AddImported(QStringLiteral("ABC-1"))); // case ignored
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Rows()[0].Shown, QStringLiteral("1380*******"));
    // An imported row gets "***" as its nickname and shows its number unmasked.
    EXPECT_EQ(List.Rows()[2].NickName, QStringLiteral("***"));
    EXPECT_EQ(List.Rows()[2].Shown, QStringLiteral("abc-1")); // imported: shown as it is
    // The row without a number is left out of the joined list.
    EXPECT_EQ(List.ToPhoneList(), QStringLiteral("13800000001,abc-1"));

    // Repeated indexes remove a row once, and indexes out of range are ignored, so rows 0 and 2
    // go.
    List.Remove({2, 0, 2, 7, -1});
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Rows()[0].NickName, QStringLiteral("无号码"));
    EXPECT_TRUE(List.ToPhoneList().isEmpty());
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    // After Clear, a number that was listed before can be added again.
    EXPECT_TRUE(List.AddItem(QStringLiteral("张小明"), QStringLiteral("13800000001")));
}

TEST(PhoneRecipientsTest, ChooserLeavesOutAdministratorsAndListedNumbers)
{
    const auto Contact = [](const char* Id, int Type, const char* Phone) {
        TMeInfo C;
        C.UserId = QString::fromUtf8(Id);
        C.NickName = C.UserId;
        C.UserType = Type;
        C.PhoneNum = QString::fromUtf8(Phone);
        return C;
    };
    const QList<TMeInfo> Contacts = {Contact("a", 1, "111"), Contact("admin", 99, "222"),
                                     Contact("b", 4, "333"), Contact("c", 1, "444")};
    QStringList Ids;
    // Type 99 is left out, and so is any contact whose number is already listed ("333").
    for (const TMeInfo& C : PhoneChooserCandidates(Contacts, {"333"}))
        Ids << C.UserId;
    EXPECT_EQ(Ids, QStringList({"a", "c"}));
}

} // namespace
