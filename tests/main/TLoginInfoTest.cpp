/*
 * Checks the functions that turn the user record into window titles, status panel texts and the
 * membership reminder. Each takes a TMeInfo or plain values and returns text or a flag.
 */
#include "ui/main/logic/TLoginInfo.h"

#include <gtest/gtest.h>

TEST(TLoginInfoTest, TitlesAndContextFollowPartnerAndPlatinum)
{
    TMeInfo Me;
    Me.UserId = QStringLiteral("a1");
    // User type 99 is expected to be a super administrator. The context leaves the department id
    // and name empty, even though the record carries them.
    Me.UserType = 99;
    Me.Deptid = QStringLiteral("7");
    Me.DeptName = QStringLiteral("总部");
    Me.EnumModule = QStringLiteral("0,21");
    const auto C = TLoginContext::From(Me, QString());
    EXPECT_EQ(MainWindowCaption(C.TitlePrefix),
              QStringLiteral("TalveroTrade Talvero Quillon V1.4.6"));
    EXPECT_TRUE(C.IsSuperAdmin);
    EXPECT_EQ(C.LoginDeptID, QString());
    EXPECT_EQ(C.LoginDeptName, QString());
    EXPECT_EQ(C.ModuleList, QStringLiteral("0,21"));
    EXPECT_EQ(MakeTitlePrefix(QStringLiteral("ABC "), true),
              QStringLiteral("ABC TalveroTrade【白金版】 "));
}

TEST(TLoginInfoTest, StatusPanels)
{
    TMeInfo Me;
    Me.UserType = 1;
    Me.IBTeach = true;
    // For user type 1 with IBTeach set, a seven-character nickname shows its last three characters
    // and a four-character one shows nothing. User type 2 shows the name whole.
    Me.NickName = QStringLiteral("1234567");
    EXPECT_EQ(NickNamePanelText(Me), QStringLiteral("567"));
    Me.NickName = QStringLiteral("1234");
    EXPECT_EQ(NickNamePanelText(Me), QString());
    Me.UserType = 2;
    EXPECT_EQ(NickNamePanelText(Me), QStringLiteral("1234"));
    EXPECT_TRUE(UserTypePanelText(Me).startsWith(QStringLiteral("【VIP】")));
    // The expected texts fit 600 divided by 24, giving 25.0 active days. That is level 1 with 15.0
    // more days needed, while 0 is level 0 with 20.0 needed.
    EXPECT_EQ(LevelPanelText(600), QStringLiteral("等级：1,活跃天数：25.0天,下次升级还需：15.0天"));
    EXPECT_EQ(LevelPanelText(0), QStringLiteral("等级：0,活跃天数：0.0天,下次升级还需：20.0天"));
}

TEST(TLoginInfoTest, MembershipReminderOnlyInTheLastDaysOfPlatinum)
{
    const QDate Today(2026, 12, 16);
    struct Case
    {
        const char* End;
        bool IBTeach;
        bool Reminded;
    };
    // Counted from Today, an end 1 or 3 days ahead reminds, and so does a time on the next day.
    // The same day, 5 days ahead, a past day, no IBTeach, and an empty or unparsable date do not.
    const Case Cases[] = {{"2026-12-19", true, true},
                          {"2026-12-21", true, false},
                          {"2026-12-17 00:00:00", true, true},
                          {"2026-12-16", true, false},
                          {"2026-12-01", true, false},
                          {"2026-12-19", false, false},
                          {"", true, false},
                          {"soon", true, false}};
    for (const Case& C : Cases) {
        TMeInfo Me;
        Me.Vipedate = QString::fromUtf8(C.End);
        Me.IBTeach = C.IBTeach;
        EXPECT_EQ(NeedsMembershipReminder(Me, Today), C.Reminded) << C.End << " " << C.IBTeach;
    }
    EXPECT_EQ(MembershipDaysLeft(QStringLiteral("2026-12-19"), Today), 3);
    EXPECT_TRUE(MembershipReminderHtml(3).contains(QStringLiteral("即将在3天后到期")));
}
