/*
 * Drives a real WebHtmlView against pages served by a local HTTP server from a temporary folder.
 * It covers navigation callbacks, element edits, which links and windows a page may open, and
 * downloads. The fixture routes every external open into a list and clears the global opener and
 * folder-picker hooks on teardown. Tests poll with QTest::qWaitFor against the engine start-up
 * timeout, because loads, script evaluation and callbacks all complete asynchronously.
 */
#include "platform/htmlview/web/WebHtmlView.h"
#include "platform/htmlview/ExternalLinks.h"
#include "platform/htmlview/web/WebDownloadWindow.h"
#include "platform/htmlview/web/WebDownloads.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "support/WebViewScript.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using quillon::test::Evaluate;
using quillon::test::LocalHttpServer;
using quillon::test::TempDir;
using quillon::test::UserClick;
constexpr int StartUpMs = quillon::test::WebStartUpMs;

// Receives what a page would hand to the desktop under a scheme of its own.
class SchemeCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    void Open(const QUrl& Url) { Opened.append(Url); }
};

// True once the view's URL ends with Path and the document reports readyState "complete". Both are
// needed, since the URL can change before the page has loaded.
bool Loaded(WebHtmlView& View, const QString& Path)
{
    return QTest::qWaitFor(
        [&] {
            return View.Url().endsWith(Path) &&
                   Evaluate(View, QStringLiteral("document.readyState")).toString() ==
                       QStringLiteral("complete");
        },
        StartUpMs);
}

class WebHtmlViewTest : public ::testing::Test
{
protected:
    // Site is declared before Web, so the folder exists before the server is given its path;
    // reordering the members would break this.
    WebHtmlViewTest() : Web(Site.path())
    {
        SetExternalOpener([this](const QUrl& Url) { External.append(Url); });
        View.resize(600, 400);
        View.show();
    }
    ~WebHtmlViewTest() override
    {
        // The hooks capture this and test locals, so they are reset here before those objects go
        // away.
        SetExternalOpener({});
        SetDownloadFolderPicker({});
    }
    QString Address(const QString& Path) const { return Web.baseUrl() + Path; }

    TempDir Site;
    LocalHttpServer Web;
    WebHtmlView View;
    QList<QUrl> External;
};

// The engine's start-up dominates the cost: each test does as much as it can in one view.
TEST_F(WebHtmlViewTest, LoadsPagesAndWorksOnTheirElements)
{
    Site.write(
        QStringLiteral("reg.html"),
        "<html><body><form><input id=\"deptid\"></form><img id=\"exp\" width=\"10\">"
        "<a id=\"l\" href=\"http://www.example.test/download.asp?softid=1\">l</a></body></html>");
    Site.write(QStringLiteral("blocked.html"), "<html><body>blocked</body></html>");
    QStringList Completed;
    QStringList Asked;
    View.SetOnDocumentComplete([&](const QString& Url) { Completed.append(Url); });
    View.SetOnBeforeNavigate([&](const QString& Url, bool& Cancel) {
        Asked.append(Url);
        Cancel = Url.endsWith(QLatin1String("blocked.html"));
    });

    View.Navigate(Address(QStringLiteral("reg.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Completed.isEmpty(); }, StartUpMs));
    EXPECT_TRUE(Completed.last().endsWith(QLatin1String("reg.html")));

    // Quotes and angle brackets must reach the input value verbatim rather than breaking the
    // script that sets it.
    View.SetElementValue(QStringLiteral("deptid"), QStringLiteral("4'2\"<x>"));
    View.SetElementWidth(QStringLiteral("exp"), QStringLiteral("85"));
    View.SetElementHeight(QStringLiteral("exp"), QStringLiteral("80"));
    // There is no element with this id; the later checks show the call does not disturb the page.
    View.SetElementSrc(QStringLiteral("missing"), QStringLiteral("x.png"));
    View.SetScrollBar(false);
    View.SetBodyMargin(QStringLiteral("0px"));
    // The written paragraph is appended, so it becomes the body's last child.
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
    // The href arrives through an asynchronous callback, hence the wait for a non-empty value.
    View.RequestActiveElementHref([&](const QString& Value) { Href = Value; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Href.isEmpty(); }, StartUpMs));
    EXPECT_EQ(Href, QStringLiteral("http://www.example.test/download.asp?softid=1"));

    // A cancelled navigation leaves the page where it was.
    View.Navigate(Address(QStringLiteral("blocked.html")));
    // A second entry in Asked proves the view consulted the callback before it cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Asked.size() >= 2; }, StartUpMs));
    EXPECT_TRUE(View.Url().endsWith(QLatin1String("reg.html")));
    // The written element surviving shows the document was not reloaded.
    EXPECT_EQ(Evaluate(View, QStringLiteral("document.getElementById('w') !== null")).toBool(),
              true);
}

// An outside portal is a page of anyone's: it may show web pages and open the user's own
// windows, nothing local, nothing the desktop would run, and no window of its own accord.
TEST_F(WebHtmlViewTest, PagesReachOnlyWebAddressesAndOpenOnlyTheWindowsTheUserAsksFor)
{
    SchemeCatcher Desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("quillontest"), &Desktop, "Open");
    Site.write(QStringLiteral("secret.txt"), "local secret");
    // The page offers a file: link, a link in the custom scheme, a _blank link and an alert
    // button. Its script calls window.open with no user gesture.
    Site.write(
        QStringLiteral("portal.html"),
        QStringLiteral("<html><head><meta charset='utf-8'></head><body style='margin:0'>"
                       "<a id='file' href='%1' style='display:block;height:30px'>file</a>"
                       "<a id='custom' href='quillontest:run' style='display:block;height:30px'>"
                       "custom</a>"
                       "<a id='blank' href='/news.html' target='_blank' "
                       "style='display:block;height:30px'>news</a>"
                       "<button id='alert' onclick=\"alert('注意风险')\">alert</button>"
                       "<script>setTimeout(function(){ window.open('/advert.html'); }, 0);"
                       "</script></body></html>")
            .arg(QUrl::fromLocalFile(Site.file(QStringLiteral("secret.txt"))).toString())
            .toUtf8());
    // Silent mode suppresses script errors; the alert below checks that page dialogs are not
    // suppressed too.
    View.SetSilent(true);
    View.Navigate(Address(QStringLiteral("portal.html")));
    ASSERT_TRUE(Loaded(View, QStringLiteral("portal.html")));

    // The page's own dialog shows although script errors are kept quiet.
    QString Alert;
    QTimer Answer;
    // The alert is modal and blocks the click, so a 50 ms timer finds the message box, records its
    // text and accepts it.
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Alert = Box->text();
            Box->accept();
        }
    });
    Answer.start(50);
    UserClick(View, QStringLiteral("alert"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Alert.isEmpty(); }, 20000));
    EXPECT_TRUE(Alert.contains(QStringLiteral("注意风险"))) << Alert.toStdString();
    Answer.stop();

    UserClick(View, QStringLiteral("file"));
    UserClick(View, QStringLiteral("custom"));
    // Navigating straight to the local file path must also leave the view on the portal.
    View.Navigate(Site.file(QStringLiteral("secret.txt")));
    UserClick(View, QStringLiteral("blank"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !External.isEmpty(); }, 20000));
    // The extra half second lets any late opens, such as the scripted window.open, reach External
    // before it is compared.
    QTest::qWait(500);
    EXPECT_EQ(External, QList<QUrl>{QUrl(Address(QStringLiteral("news.html")))})
        << "the window the page opened by itself went nowhere";
    EXPECT_TRUE(View.Url().endsWith(QLatin1String("portal.html")));
    EXPECT_TRUE(Desktop.Opened.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("quillontest"));
}

TEST_F(WebHtmlViewTest, AFileAPageHandsOverIsSavedWhereTheUserSaysWithItsProgress)
{
    // Three MiB of random bytes, so any truncated or altered copy fails the byte comparison.
    QByteArray Bytes(3 * 1024 * 1024, Qt::Uninitialized);
    for (char& B : Bytes)
        B = char(QRandomGenerator::global()->bounded(256));
    Site.write(QStringLiteral("report.zip"), Bytes);
    TempDir Target;
    // An existing file with the same name must be kept rather than overwritten.
    Target.write(QStringLiteral("report.zip"), "an older download");
    QStringList Asked;
    QString Folder;
    // The picker records the suggested file name and returns Folder; while Folder is empty it
    // declines the download.
    SetDownloadFolderPicker([&](const QString& Name) {
        Asked.append(Name);
        return Folder;
    });

    // Declined: nothing is fetched into any folder.
    View.Navigate(Address(QStringLiteral("report.zip")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Asked.size() == 1; }, StartUpMs));
    EXPECT_EQ(Asked.first(), QStringLiteral("report.zip"));

    Folder = Target.path();
    View.Navigate(Address(QStringLiteral("report.zip")));
    WebDownloadWindow* Window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The download window is top-level, so it is found by scanning QApplication's
            // top-level widgets.
            for (QWidget* W : QApplication::topLevelWidgets())
                if (auto* D = qobject_cast<WebDownloadWindow*>(W))
                    Window = D;
            return Window && Window->StateText() == QStringLiteral("下载完成！");
        },
        StartUpMs));
    EXPECT_EQ(Window->Percent(), 100);
    QStringList Files = QDir(Target.path()).entryList(QDir::Files);
    // Removing the old name leaves only the new download, saved under a different name.
    Files.removeOne(QStringLiteral("report.zip"));
    ASSERT_EQ(Files.size(), 1) << "the older file is kept beside the new one";
    QFile Saved(Target.file(Files.first()));
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Saved.readAll() == Bytes);
    QFile Older(Target.file(QStringLiteral("report.zip")));
    ASSERT_TRUE(Older.open(QIODevice::ReadOnly));
    EXPECT_EQ(Older.readAll(), QByteArray("an older download"));
    // The test deletes the window it found so that it does not linger among the top-level widgets.
    delete Window;
}

} // namespace

#include "WebHtmlViewTest.moc"
