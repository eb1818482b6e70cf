#include "platform/htmlview/web/WebHtmlView.h"
#include "support/TempDir.h"
#include "support/WebViewScript.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using quillon::test::TempDir;

using quillon::test::Evaluate;
constexpr int StartUpMs = quillon::test::WebStartUpMs;

// One test for the whole view: the engine's start-up dominates its cost.
TEST(WebHtmlViewTest, LoadsPagesAndWorksOnTheirElements)
{
    TempDir Dir;
    Dir.write(
        QStringLiteral("reg.html"),
        "<html><body><form><input id=\"deptid\"></form><img id=\"exp\" width=\"10\">"
        "<a id=\"l\" href=\"http://www.example.test/download.asp?softid=1\">l</a></body></html>");
    Dir.write(QStringLiteral("blocked.html"), "<html><body>blocked</body></html>");

    WebHtmlView View;
    View.resize(400, 300);
    View.show();
    QStringList Completed;
    QStringList Asked;
    View.SetOnDocumentComplete([&](const QString& Url) { Completed.append(Url); });
    View.SetOnBeforeNavigate([&](const QString& Url, bool& Cancel) {
        Asked.append(Url);
        Cancel = Url.endsWith(QLatin1String("blocked.html"));
    });

    View.Navigate(Dir.file(QStringLiteral("reg.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Completed.isEmpty(); }, StartUpMs));
    EXPECT_TRUE(Completed.last().endsWith(QLatin1String("reg.html")));

    View.SetElementValue(QStringLiteral("deptid"), QStringLiteral("4'2\"<x>"));
    View.SetElementWidth(QStringLiteral("exp"), QStringLiteral("85"));
    View.SetElementHeight(QStringLiteral("exp"), QStringLiteral("80"));
    View.SetElementSrc(QStringLiteral("missing"), QStringLiteral("x.png"));
    View.SetScrollBar(false);
    View.SetBodyMargin(QStringLiteral("0px"));
    View.WriteHtml(QStringLiteral("<p id=\"w\">written</p>"));
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.getElementById('deptid').value")).toString(),
              QStringLiteral("4'2\"<x>"));
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.getElementById('exp').width")).toInt(), 85);
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.getElementById('exp').height")).toInt(), 80);
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.body.lastElementChild.id")).toString(),
              QStringLiteral("w"));
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.body.style.overflow")).toString(),
              QStringLiteral("hidden"));
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.body.style.margin")).toString(),
              QStringLiteral("0px"));

    Evaluate(View, QStringLiteral("document.getElementById('l').focus()"));
    QString Href;
    View.RequestActiveElementHref([&](const QString& Value) { Href = Value; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Href.isEmpty(); }, StartUpMs));
    EXPECT_EQ(Href, QStringLiteral("http://www.example.test/download.asp?softid=1"));

    // A cancelled navigation leaves the page where it was.
    View.Navigate(Dir.file(QStringLiteral("blocked.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Asked.size() >= 2; }, StartUpMs));
    EXPECT_TRUE(View.Url().endsWith(QLatin1String("reg.html")));
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.getElementById('w') !== null")).toBool(),
              true);
}

} // namespace
