/*
 * Drives TfrmInfoPage windows against a local recording HTTP server. The fixture serves a
 * calculator page, a portal page and a download. It replaces the external-link opener and the
 * download-folder picker with hooks that record URLs and return a temporary folder. Open builds a
 * window, waits for its first request and a complete document, and returns it. Tests then click
 * elements by id and watch the server's request log, the recorded external URLs and the download
 * folder. Other tests build windows with no host to check the missing-host note, toolbar actions
 * and captions.
 */
#include "ui/tools/TfrmInfoPage.h"
#include "platform/htmlview/ExternalLinks.h"
#include "platform/htmlview/web/WebDownloads.h"
#include "platform/htmlview/web/WebHtmlView.h"
#include "support/RecordingHttpServer.h"
#include "support/TempDir.h"
#include "support/WebViewScript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
using quillon::test::RecordingHttpServer;

using quillon::test::Evaluate;
constexpr int StartUpMs = quillon::test::WebStartUpMs;

const QByteArray Html = "text/html; charset=utf-8";

class TfrmInfoPageTest : public ::testing::Test
{
protected:
    TfrmInfoPageTest()
    {
        // Links handed to the desktop browser are recorded in External instead of opening
        // anything, so tests can assert whether a URL left the view.
        SetExternalOpener([this](const QUrl& Url) { External.append(Url.toString()); });
        Server.serve(
            "/toolcase_futures/index.html",
            "<html><body><a id='l' href='/calc2.html' target='_blank'>more</a>"
            "<button id='b' onclick=\"window.open('/popup.html')\">pop</button></body></html>",
            Html);
        Server.serve("/calc2.html", "<html><body id='second'>second</body></html>", Html);
        Server.serve("/popup.html", "<html><body>popup</body></html>", Html);
        Server.serve("/",
                     "<html><body><a id='d' href='/download.asp?softid=7' target='_blank'>get</a>"
                     "</body></html>",
                     Html);
        // The download is registered with its crc parameter, but the page's link lacks it, so this
        // path is requested only if the view added the key.
        Server.serve("/download.asp?crc=yodkdug&softid=7", SoftwareBytes(),
                     "application/octet-stream");
        // Every download save prompt answers with the temporary Downloads folder.
        SetDownloadFolderPicker([this](const QString&) { return Downloads.path(); });
    }
    ~TfrmInfoPageTest() override
    {
        // Resetting both hooks drops the lambdas that capture this, which is destroyed right
        // after.
        SetExternalOpener({});
        SetDownloadFolderPicker({});
    }

    // Ten bytes repeated 5000 times give a 50000-byte body, which is compared byte for byte with
    // the saved file.
    static QByteArray SoftwareBytes() { return QByteArray("MZ\x90\0 setup", 10).repeated(5000); }

    // Loads a page of the kind in a shown window and waits for it.
    std::unique_ptr<TfrmInfoPage> Open(TInfoPage Page, const TInfoViewer& Viewer,
                                       const QString& Path)
    {
        auto Window =
            std::make_unique<TfrmInfoPage>(InfoPages::Kind(Page), Server.origin() + Path, Viewer);
        // The unique_ptr owns the window, so closing it must not delete the window as well.
        Window->setAttribute(Qt::WA_DeleteOnClose, false);
        Window->resize(640, 480);
        Window->show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Seen is the request count left by the previous Open. Waiting for a count above
                // it makes each Open wait for its own page's request instead of an earlier one.
                return Window->View() && !Window->LoadingShown() && Server.requests().size() > Seen;
            },
            StartUpMs));
        Seen = Server.requests().size();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The first request arriving does not mean the DOM is ready for clicks, so the
                // document state is polled as well.
                return Evaluate(*Window->View(), "document.readyState").toString() == "complete";
            },
            StartUpMs));
        return Window;
    }

    void Click(WebHtmlView& View, const char* Id)
    {
        quillon::test::UserClick(View, QLatin1String(Id));
    }

    RecordingHttpServer Server;
    quillon::test::TempDir Downloads;
    QStringList External;
    qsizetype Seen = 0;
};

// One test for everything that needs the engine: its start-up dominates the cost.
TEST_F(TfrmInfoPageTest, NewWindowRulesOfTheCalculatorAndThePortals)
{
    // The #Menu fragment is never sent over HTTP, which is why the first logged request is the
    // bare path.
    auto Calculator = Open(TInfoPage::Calculator, {}, "/toolcase_futures/index.html#Menu=14_2");
    EXPECT_EQ(Server.requests().first(), "/toolcase_futures/index.html");
    EXPECT_FALSE(Calculator->ToolAction(" 返回")->isEnabled());
    ASSERT_NE(Calculator->ToolAction(" 期货品种计算工具"), nullptr);

    // A script's window goes nowhere; a link that wants its own window stays in the tab.
    Click(*Calculator->View(), "b");
    Click(*Calculator->View(), "l");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Server.requests().contains("/calc2.html"); }, StartUpMs));
    QTRY_VERIFY(Calculator->View()->Url().endsWith("/calc2.html"));
    // window.open from the button produced no request at all, and neither link went to the desktop
    // browser.
    EXPECT_FALSE(Server.requests().contains("/popup.html"));
    EXPECT_TRUE(External.isEmpty());
    QTRY_VERIFY(Calculator->ToolAction(" 返回")->isEnabled());

    // The portal: a member's download link gets the key in the same view; another user's
    // link goes to the desktop's browser unchanged.
    auto Vip = Open(TInfoPage::StockWorld, TInfoViewer{"0007", 1, true}, "");
    Click(*Vip->View(), "d");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Server.requests().contains("/download.asp?crc=yodkdug&softid=7"); },
        StartUpMs));
    EXPECT_TRUE(External.isEmpty());
    // The file it gives lands in the folder the user picked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Exactly one file must exist and hold the full body. While the transfer is still
            // writing, the count or the bytes differ and the wait goes on.
            const QStringList Files = QDir(Downloads.path()).entryList(QDir::Files);
            if (Files.size() != 1)
                return false;
            QFile Got(Downloads.file(Files.first()));
            return Got.open(QIODevice::ReadOnly) && Got.readAll() == SoftwareBytes();
        },
        StartUpMs));

    auto Customer = Open(TInfoPage::StockWorld, TInfoViewer{"0007", 1, false}, "");
    Click(*Customer->View(), "d");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !External.isEmpty(); }, StartUpMs));
    // The external URL is the link exactly as written in the page, with no crc key.
    EXPECT_EQ(External, QStringList{Server.origin() + "/download.asp?softid=7"});
}

TEST_F(TfrmInfoPageTest, AMissingHostSaysWhichSettingToFill)
{
    // An empty host leaves no web view. In its place a label named MissingHost names the INI key
    // to fill.
    TfrmInfoPage Window(InfoPages::Kind(TInfoPage::FuturesWorld), QString(), {});
    Window.show();
    auto* Note = Window.findChild<QLabel*>("MissingHost");
    ASSERT_NE(Note, nullptr);
    EXPECT_TRUE(Note->text().contains("[Sites] FuturesSiteHost"));
    EXPECT_EQ(Window.View(), nullptr);

    // ServiceAdmin and ChatLog pages have no back action, and ChatLog still shows its own named
    // action.
    TfrmInfoPage Admin(InfoPages::Kind(TInfoPage::ServiceAdmin), QString(), {});
    EXPECT_EQ(Admin.ToolAction(" 返回"), nullptr);
    EXPECT_EQ(Admin.windowTitle(), QStringLiteral("Talvero-中国领先的金融投资学习培训平台"));
    TfrmInfoPage Log(InfoPages::Kind(TInfoPage::ChatLog), QString(), {});
    EXPECT_NE(Log.ToolAction(" 专家课堂记录"), nullptr);
    EXPECT_EQ(Log.ToolAction(" 返回"), nullptr);
}

// A room's pages are named after the room: their home button and the missing-host note too.
TEST_F(TfrmInfoPageTest, ARoomsPagesAreCaptionedAfterTheRoom)
{
    const struct
    {
        TInfoPage Page;
        QString Caption;
    } Cases[] = {
        {TInfoPage::RoomNotes, InfoPages::RoomNotesCaption(QStringLiteral("黄金课堂"))},
        {TInfoPage::RoomBox,
         InfoPages::RoomBoxCaption(QStringLiteral("黄金课堂"), QStringLiteral("2027-01-01"))},
    };
    for (const auto& Case : Cases) {
        QString Home, Note;
        // ExecRoomPage runs a modal loop and returns only when the dialog closes. A zero-delay
        // timer fires inside that loop, reads the home action and the note, then closes the dialog
        // so the call returns.
        QTimer::singleShot(0, [&] {
            auto* Dialog = QApplication::activeModalWidget();
            ASSERT_NE(Dialog, nullptr);
            auto* Page = Dialog->findChild<TfrmInfoPage*>();
            ASSERT_NE(Page, nullptr);
            // Toolbar action texts carry a leading space, so the caption is looked up with one.
            if (QAction* Action = Page->ToolAction(u' ' + Case.Caption))
                Home = Action->text();
            if (auto* Label = Page->findChild<QLabel*>("MissingHost"))
                Note = Label->text();
            Dialog->close();
        });
        // The host is empty again, so the note appears, and it is expected to quote the room
        // caption.
        TfrmInfoPage::ExecRoomPage(Case.Page, Case.Caption, QString(), {}, nullptr);
        EXPECT_EQ(Home, u' ' + Case.Caption);
        EXPECT_TRUE(Note.contains(QStringLiteral("“") + Case.Caption + QStringLiteral("”")))
            << Note.toStdString();
    }
}
} // namespace
