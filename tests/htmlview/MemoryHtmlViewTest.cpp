/*
 * Exercises MemoryHtmlView, an HtmlView that exposes its writes, body styles, scrolls, navigations
 * and history for inspection. It is driven through the free functions WriteHtmlToWeb and
 * ShowHtmlFile, which take the view as their first argument. WriteHtmlToWeb skips whitespace-only
 * text; otherwise it appends, styles the body, and scrolls or hides the scroll bar as its flags
 * ask. ShowHtmlFile writes a user's notice file and navigates to it. In the navigation test, the
 * OnBeforeNavigate handler sees each URL, including the about:blank that Clear loads, and can
 * cancel it; cancelled URLs stay out of history.
 */
#include "platform/htmlview/MemoryHtmlView.h"
#include "HtmlViewTestData.h"
#include "core/TPathInfo.h"
#include "format/ChatHtml.h"
#include "platform/htmlview/HtmlViewFunctions.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(WriteHtmlToWebTest, AppendsStylesAndScrolls)
{
    MemoryHtmlView View;
    // The third argument asks for a scroll to the end and the fourth keeps the scroll bar, as the
    // checks below and in the next two tests show.
    WriteHtmlToWeb(View, QStringLiteral("<p>a</p>"), true, true);
    WriteHtmlToWeb(View, QStringLiteral("<p>b</p>"), false, true);

    EXPECT_EQ(View.DocumentHtml(), QStringLiteral("<p>a</p><p>b</p>"));
    // Only the first write asked to scroll, so the count is 1.
    EXPECT_EQ(View.ScrollToEndCount(), 1);
    EXPECT_TRUE(View.ScrollBar());
    EXPECT_EQ(View.BodyStyle(QStringLiteral("border")), QStringLiteral("none"));
    EXPECT_EQ(View.BodyStyle(QStringLiteral("margin")), QStringLiteral("0px"));
    // Only the instruction box gets the bottom margin and white background.
    EXPECT_TRUE(View.BodyStyle(QStringLiteral("marginBottom")).isEmpty());
    EXPECT_TRUE(View.BodyStyle(QStringLiteral("bgColor")).isEmpty());
}

TEST(WriteHtmlToWebTest, BlankTextDoesNothing)
{
    MemoryHtmlView View;
    WriteHtmlToWeb(View, QStringLiteral(" \r\n\t"), true, false);
    // Whitespace-only text returns before any write, scroll or styling, so the scroll bar stays on
    // even though the fourth argument is false.
    EXPECT_TRUE(View.Writes().isEmpty());
    EXPECT_EQ(View.ScrollToEndCount(), 0);
    EXPECT_TRUE(View.ScrollBar());
    EXPECT_TRUE(View.BodyStyle(QStringLiteral("border")).isEmpty());
}

TEST(WriteHtmlToWebTest, ScrollBarOffAndInstructionBoxStyling)
{
    MemoryHtmlView View;
    // This hint selects the extra styling checked below.
    View.SetHint(QStringLiteral("webzhilin"));
    WriteHtmlToWeb(View, QStringLiteral("x"), false, false);
    EXPECT_FALSE(View.ScrollBar());
    EXPECT_EQ(View.BodyStyle(QStringLiteral("marginBottom")), QStringLiteral("8px"));
    EXPECT_EQ(View.BodyStyle(QStringLiteral("bgColor")), QStringLiteral("#FFFFFF"));
}

TEST(MemoryHtmlViewTest, SwapsAWaitingPictureById)
{
    MemoryHtmlView View;
    View.WriteHtml(MakeImageTag(QStringLiteral("abc"), QStringLiteral("/images/WaitImg.gif")) +
                   MakeImageTag(QStringLiteral("def"), QStringLiteral("/images/WaitImg.gif")));

    View.SetElementSrc(QStringLiteral("abc"), QStringLiteral("http://w.test/abc.jpg"));
    // An id that matches no element is ignored, and no element is created for it.
    View.SetElementSrc(QStringLiteral("missing"), QStringLiteral("http://w.test/x.jpg"));

    EXPECT_EQ(View.ElementAttribute(QStringLiteral("abc"), QStringLiteral("src")),
              QStringLiteral("http://w.test/abc.jpg"));
    EXPECT_EQ(View.ElementAttribute(QStringLiteral("def"), QStringLiteral("src")),
              QStringLiteral("/images/WaitImg.gif"));
    EXPECT_FALSE(View.HasElement(QStringLiteral("missing")));
}

TEST(MemoryHtmlViewTest, NavigationEventsAndHistory)
{
    MemoryHtmlView View;
    QStringList Asked;
    QList<QPair<int, bool>> States;
    View.SetOnBeforeNavigate([&](const QString& Url, bool& Cancel) {
        Asked.append(Url);
        // Cancels by suffix, case-insensitively, so 01.Gif is asked about but never loaded.
        Cancel = Url.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    });
    View.SetOnCommandStateChange([&](int Command, bool Enabled) {
        States.append({Command, Enabled});
    });

    View.Navigate(QStringLiteral("/faces/Face.html"));
    View.Navigate(QStringLiteral("/faces/01.Gif"));
    View.WriteHtml(QStringLiteral("x"));
    View.Clear();

    // WriteHtml asks the handler nothing, while Clear asks about about:blank.
    EXPECT_EQ(Asked, QStringList({QStringLiteral("/faces/Face.html"),
                                  QStringLiteral("/faces/01.Gif"), QStringLiteral("about:blank")}));
    EXPECT_EQ(View.Url(), QStringLiteral("about:blank"));
    EXPECT_TRUE(View.DocumentHtml().isEmpty());
    // History holds Face.html and then about:blank, because the cancelled .Gif never entered it.
    ASSERT_TRUE(View.CanGoBack());
    View.GoBack();
    EXPECT_EQ(View.Url(), QStringLiteral("/faces/Face.html"));
    EXPECT_TRUE(View.CanGoForward());
    // Going back reaches the first history entry, so the last state change turns Back off.
    EXPECT_EQ(States.last(), qMakePair(int(HtmlView::CmdBack), false));
}

TEST(ShowHtmlFileTest, WritesTheUserNoticePageAndShowsIt)
{
    const QString Html = QStringLiteral("<p>课堂公告：今晚八点</p>");
    const struct
    {
        int Kind;
        QString File;
    } Cases[] = {
        {NK_System, PathInfo().GetSysNoticeFile(QStringLiteral("u1"))},
        {NK_Dept, PathInfo().GetDeptNoticeFile(QStringLiteral("u1"))},
        {NK_Room, PathInfo().GetRoomNoticeFile(QStringLiteral("u1"))},
    };
    for (const auto& Case : Cases) {
        MemoryHtmlView View;
        // Holds only if QUILLON_DATA_DIR was set before PathInfo first built a path.
        ASSERT_TRUE(Case.File.startsWith(quillon::test::HtmlViewDataRoot()));
        ASSERT_TRUE(ShowHtmlFile(View, Case.Kind, Html, QStringLiteral("u1")));
        // The next page replaces the last one.
        ASSERT_TRUE(ShowHtmlFile(View, Case.Kind, Html, QStringLiteral("u1")));
        QFile File(Case.File);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        // A UTF-8 byte order mark followed by the UTF-8 page, once: the second call replaced the
        // file instead of appending to it.
        EXPECT_EQ(File.readAll(), "\xEF\xBB\xBF" + Html.toUtf8());
        EXPECT_EQ(View.Url(), Case.File);
    }
    MemoryHtmlView View;
    // A kind outside the three handled ones makes ShowHtmlFile return false before any navigation.
    EXPECT_FALSE(ShowHtmlFile(View, 3, Html, QStringLiteral("u1")));
    EXPECT_TRUE(View.Navigations().isEmpty());
}

} // namespace
