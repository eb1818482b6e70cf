/*
 * Covers two parts of the embedded web view: WebPortMap, which rewrites the port of http URLs on
 * listed service hosts, and TCardView, which shows a small page and puts a placeholder label in
 * its place when the page fails to load. The fixture serves a tall page from a temporary folder
 * over a local HTTP server and shows a 95x90 card; the tests navigate the card and wait, up to the
 * web engine's start-up allowance, for the view or the placeholder to settle.
 */
#include "ui/common/TCardView.h"
#include "platform/htmlview/WebPortMap.h"
#include "platform/htmlview/web/WebEngineSetup.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "support/WebViewScript.h"

#include <QLabel>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quillon::test::LocalHttpServer;
using quillon::test::TempDir;
using quillon::test::WebStartUpMs;

// A loopback port nothing listens on.
quint16 ClosedPort()
{
    // Port 0 lets the system pick a free loopback port; Probe closes when it goes out of scope, so
    // nothing listens on the returned port.
    QTcpServer Probe;
    Probe.listen(QHostAddress::LocalHost, 0);
    return Probe.serverPort();
}

TEST(WebPortMapTest, MovesOnlyTheServiceHostsPortsItNames)
{
    // Spaces around entries and around '=' are trimmed; "82=x" gives no mapping, as the case for
    // port 82 shows.
    const WebPortMap Map = WebPortMap::Parse(
        QStringLiteral(" 80=18080, 81 = 18081,82=x,bad,0=5"),
        {QStringLiteral("127.0.0.1"), QStringLiteral("pages.example.test:81"), {}});
    // A URL without a port counts as port 80 and moves to 18080; ports missing from the map, hosts
    // not in the list and https URLs stay as they are.
    const struct
    {
        const char* In;
        const char* Out;
    } Cases[] = {
        {"http://127.0.0.1/talvero/notice.htm", "http://127.0.0.1:18080/talvero/notice.htm"},
        {"http://127.0.0.1:81/roomlist.aspx?x=1", "http://127.0.0.1:18081/roomlist.aspx?x=1"},
        {"http://pages.example.test/a", "http://pages.example.test:18080/a"},
        {"http://127.0.0.1:82/Signin.aspx", "http://127.0.0.1:82/Signin.aspx"}, // not a port
        {"http://127.0.0.1:9000/a", "http://127.0.0.1:9000/a"},
        {"http://portal.example.test/", "http://portal.example.test/"}, // not the service's
        {"https://127.0.0.1/a", "https://127.0.0.1/a"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Map.Apply(QUrl(QLatin1String(Case.In))).toString(), QLatin1String(Case.Out))
            << Case.In;
    // An empty map text or an empty host list each give a map with nothing to apply.
    EXPECT_TRUE(WebPortMap::Parse({}, {QStringLiteral("127.0.0.1")}).IsEmpty());
    EXPECT_TRUE(WebPortMap::Parse(QStringLiteral("81=8081"), {}).IsEmpty());
}

class CardViewTest : public ::testing::Test
{
protected:
    // The server is built over the temporary folder, so files written to Site are served at once.
    CardViewTest() : Web(Site.path())
    {
        // A 3000 pixel body in a 95x90 card would scroll, which lets the first test check that
        // scrolling is switched off.
        Site.write(QStringLiteral("expert/a.html"),
                   "<html><body style=\"height:3000px\"><img id=\"exp\">card</body></html>");
        Card.SetPlaceholderText(QStringLiteral("暂无名片"));
        Card.resize(95, 90);
        Card.show();
    }
    bool ShowsPage()
    {
        // View() may be null until the engine is up, so it is checked before use.
        return QTest::qWaitFor(
            [&] { return Card.View() && Card.View()->isVisible() && !Card.ShowsPlaceholder(); },
            WebStartUpMs);
    }

    TempDir Site;
    LocalHttpServer Web;
    TCardView Card;
};

TEST_F(CardViewTest, PageThatCannotLoadShowsTheNoteInsteadOfTheEnginesErrorPage)
{
    EXPECT_TRUE(Card.Placeholder()->text().isEmpty()); // nothing to say before a page failed

    Card.Navigate(QStringLiteral("http://127.0.0.1:%1/expert/a.html").arg(ClosedPort()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Card.ShowsPlaceholder() && Card.View(); }, WebStartUpMs));
    EXPECT_TRUE(Card.Placeholder()->isVisible());
    EXPECT_EQ(Card.Placeholder()->text(), QStringLiteral("暂无名片"));
    EXPECT_FALSE(Card.View()->isVisible()); // the error page and its scroll bars stay hidden

    // The same card comes back as soon as its page loads.
    Card.Navigate(Web.baseUrl() + QStringLiteral("expert/a.html"));
    ASSERT_TRUE(ShowsPage());
    EXPECT_FALSE(Card.Placeholder()->isVisible());
    // The card sets the loaded page's overflow to hidden, read back by script once loading
    // finishes.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return quillon::test::Evaluate(*Card.View(), QStringLiteral("document.body.style.overflow"))
                   .toString() == QStringLiteral("hidden");
    }));
}

TEST_F(CardViewTest, ServicePagesOnTheirFixedPortFollowTheDeploymentsPortMap)
{
    InstallWebPortMap(
        WebPortMap::Parse(QStringLiteral("81=%1").arg(Web.port()), {QStringLiteral("127.0.0.1")}));
    Card.Navigate(QStringLiteral("http://127.0.0.1:81/expert/a.html"));
    ASSERT_TRUE(ShowsPage());
    // The server's request log shows that the rewritten URL was fetched.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Web.requests().contains("GET /expert/a.html"); }));
}

} // namespace
