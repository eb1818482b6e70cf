/*
 * Checks the information-page table. Each page's address is built from the configured hosts and
 * the viewer's fields, and each page carries a window caption. It also checks how member download
 * links are rewritten, and when the bottom progress bar shows, including after a report of zero
 * total.
 */
#include "tools/TInfoPages.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
const TInfoHosts Hosts{"10.0.0.5", "web.example", "stock.example", "futures.example",
                       "calc.example"};
// The viewers differ in id, number and flag. CustomerDesk adds the key for VipCustomer, Staff and
// the type-99 viewer, but not for Customer or Expert.
const TInfoViewer Customer{"0007", 1, false};
const TInfoViewer VipCustomer{"0007", 1, true};
const TInfoViewer Expert{"0002", 2, false};
const TInfoViewer Staff{"0001", 3, false};

TEST(TInfoPagesTest, EveryPageHasItsAddress)
{
    struct TCase
    {
        TInfoPage Page;
        TInfoViewer Viewer;
        const char* Address;
    } Cases[] = {
        {TInfoPage::StockWorld, Customer, "http://stock.example"},
        {TInfoPage::FuturesWorld, Customer, "http://futures.example"},
        {TInfoPage::ClassNotes, Customer, "http://web.example:81/roomlist.aspx"},
        {TInfoPage::ChatLog, Staff, "http://web.example:81/chatquery.aspx"},
        {TInfoPage::ExpertColumn, Customer, "http://10.0.0.5:81/Default.aspx?deptId='0007'"},
        {TInfoPage::ExpertColumn, TInfoViewer{"07&x=1#", 1, false},
         "http://10.0.0.5:81/Default.aspx?deptId='07%26x%3D1%23'"},
        {TInfoPage::ServiceAdmin, Staff, "http://10.0.0.5:81/Signin.aspx"},
        {TInfoPage::Navigation, Staff, "http://10.0.0.5:82/Signin.aspx"},
        {TInfoPage::CustomerDesk, Customer, "http://web.example:81/crm.aspx"},
        {TInfoPage::CustomerDesk, Expert, "http://web.example:81/crm.aspx"},
        {TInfoPage::CustomerDesk, VipCustomer, "http://web.example:81/crm.aspx?crc=yodkdug"},
        {TInfoPage::CustomerDesk, Staff, "http://web.example:81/crm.aspx?crc=yodkdug"},
        {TInfoPage::CustomerDesk, TInfoViewer{"", 99, false},
         "http://web.example:81/crm.aspx?crc=yodkdug"},
        {TInfoPage::Shop, Customer, "http://10.0.0.5:81/PayManage.aspx"},
        {TInfoPage::ExpertGallery, Customer, "http://10.0.0.5/talvero/expertlist.asp"},
        {TInfoPage::Guide, Customer, "http://web.example/talvero/guide.htm"},
        {TInfoPage::Calculator, Customer,
         "http://calc.example/toolcase_futures/index.html#Menu=14_2"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(InfoPages::Address(Case.Page, Hosts, Case.Viewer),
                  QString::fromUtf8(Case.Address))
            << Case.Address;
    EXPECT_EQ(InfoPages::Address(TInfoPage::RoomNotes, Hosts, Customer, 12),
              "http://web.example:81/roommessage.aspx?Id=12");
    EXPECT_EQ(InfoPages::Address(TInfoPage::RoomBox, Hosts, Customer, 12),
              "http://web.example:81?bbx=888&deptId='0001'&pType=6&cType=-1&roomId=12");

    // Without its host a page has no address. HostSettingName names the settings entry to fill in.
    TInfoHosts NoPortals = Hosts;
    NoPortals.StockSiteHost.clear();
    EXPECT_TRUE(InfoPages::Address(TInfoPage::StockWorld, NoPortals, Customer).isEmpty());
    EXPECT_EQ(InfoPages::HostSettingName(InfoPages::Kind(TInfoPage::StockWorld).Host),
              "[Sites] StockSiteHost");
}

TEST(TInfoPagesTest, PagesCarryTheirWindowCaptions)
{
    EXPECT_EQ(InfoPages::Kind(TInfoPage::ServiceAdmin).WindowCaption,
              QStringLiteral("Talvero-中国领先的金融投资学习培训平台"));
    EXPECT_EQ(InfoPages::Kind(TInfoPage::Calculator).WindowCaption, QStringLiteral("计算工具"));
    EXPECT_EQ(InfoPages::RoomNotesCaption(QStringLiteral("黄金")),
              QStringLiteral("黄金的课堂笔记"));
    EXPECT_EQ(InfoPages::RoomBoxCaption(QStringLiteral("黄金"), QStringLiteral("2027-01-31")),
              QStringLiteral("黄金的专家百宝箱     本服务截止日期：2027-01-31"));
    // With an empty date the caption has no expiry part.
    EXPECT_EQ(InfoPages::RoomBoxCaption(QStringLiteral("黄金"), QString()),
              QStringLiteral("黄金的专家百宝箱"));
}

TEST(TInfoPagesTest, MembersDownloadLinksCarryTheKey)
{
    struct TCase
    {
        TInfoViewer Viewer;
        const char* Href;
        const char* Followed; // empty: left alone
    } Cases[] = {
        {VipCustomer, "http://s/download.asp?softid=7",
         "http://s/download.asp?crc=yodkdug&softid=7"},
        {Expert, "http://s/download.asp?a=1&softid=7&softid=8",
         "http://s/download.asp?a=1&crc=yodkdug&softid=7&softid=8"},
        {Staff, "http://s/download.asp?a=1", "http://s/download.asp?crc=yodkdug&a=1"},
        {Staff, "http://s/download.asp", "http://s/download.asp?crc=yodkdug"},
        {Staff, "http://s/download.asp#top", "http://s/download.asp?crc=yodkdug#top"},
        {Customer, "http://s/download.asp?softid=7", ""},
        {VipCustomer, "http://s/news.asp?softid=7", ""},
        {VipCustomer, "", ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(InfoPages::RewriteDownloadLink(QString::fromUtf8(Case.Href), Case.Viewer),
                  QString::fromUtf8(Case.Followed))
            << Case.Href;
}
// Each case is a run of browser reports (progress, total; a total of -1 marks the end of a load)
// and whether the bar shows after each.
TEST(TInfoPagesTest, TheBottomBarShowsLoadsUntilTheBrowserReportsNoTotal)
{
    const struct
    {
        const char* Name;
        std::vector<std::pair<int, int>> Reports;
        std::vector<bool> Shown;
    } Cases[] = {
        {"a load with a total", {{0, 100}, {40, 100}, {100, 100}}, {true, true, false}},
        {"two loads", {{10, 100}, {0, -1}, {10, 100}}, {true, false, true}},
        {"no total, then more reports",
         {{10, 100}, {5, 0}, {20, 100}, {0, -1}, {30, 100}},
         {true, false, false, false, false}},
    };
    for (const auto& Case : Cases) {
        TBottomProgress Bar;
        EXPECT_FALSE(Bar.Visible()) << Case.Name;
        for (size_t I = 0; I < Case.Reports.size(); ++I) {
            const auto [Progress, Total] = Case.Reports[I];
            if (Total < 0)
                Bar.LoadDone();
            else
                Bar.Report(Progress, Total);
            EXPECT_EQ(Bar.Visible(), Case.Shown[I]) << Case.Name << " report " << I;
        }
    }
    TBottomProgress Bar;
    Bar.Report(3, 4);
    // 3 of 4 is 75 percent.
    EXPECT_EQ(Bar.Percent(), 75);
}

} // namespace
