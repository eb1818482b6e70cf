/*
 * Drives RichHtmlView, an HtmlView built on QTextDocument, through the same free functions the
 * other views use, then inspects the resulting blocks, character formats, image formats and
 * document resources. Writes are queued and land in one edit, at FlushWrites or on a later turn of
 * the event loop. Entries are counted, and the oldest are dropped once SetMaxEntries is passed;
 * pages shown by navigation are not counted. Pictures load only from the program's data folder, or
 * over HTTP below the image web root. They share one memory budget and are released when their
 * entries go. The fixture captures external link opens in Opened and clears the web root after
 * each test.
 */
#include "platform/htmlview/RichHtmlView.h"
#include "HtmlViewTestData.h"
#include "core/TPathInfo.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "platform/htmlview/ExternalLinks.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/PictureMemory.h"
#include "platform/htmlview/RichTextDocument.h"
#include "support/HostilePayloads.h"
#include "support/RecordingHttpServer.h"
#include "support/TempDir.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <gtest/gtest.h>

namespace {

using quillon::test::HostilePayloads;
using quillon::test::HtmlViewDataRoot;
using quillon::test::PngBytes;
using quillon::test::RecordingHttpServer;
using quillon::test::TempDir;

const QString Date = QStringLiteral("2024-03-01 09:30:00");

// Walks the block chain from begin() until next() gives an invalid block.
QList<QTextBlock> Blocks(QTextDocument* Doc)
{
    QList<QTextBlock> Result;
    for (QTextBlock Block = Doc->begin(); Block.isValid(); Block = Block.next())
        Result.append(Block);
    return Result;
}

// Format of the block's first fragment; each block checked with it starts with the text whose
// style is asserted.
QTextCharFormat FirstCharFormat(const QTextBlock& Block)
{
    return Block.begin().fragment().charFormat();
}

// Collects the image formats in document order, since each inline picture is its own fragment with
// an image format.
QList<QTextImageFormat> Images(QTextDocument* Doc)
{
    QList<QTextImageFormat> Result;
    for (const QTextBlock& Block : Blocks(Doc))
        for (auto It = Block.begin(); !It.atEnd(); ++It)
            if (It.fragment().charFormat().isImageFormat())
                Result.append(It.fragment().charFormat().toImageFormat());
    return Result;
}

// Creates the parent folders first, and throws so that a failed setup stops the test instead of
// leaving a missing file. Returns Path so the call can be used directly as a picture source.
QString WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        throw std::runtime_error("cannot write test file");
    return Path;
}

// Counts as loaded only when the resource is a non-null image and is not the placeholder
// RichTextDocument uses for a missing picture.
bool IsImageLoaded(QTextDocument* Doc, const QString& Name)
{
    const QImage Image = Doc->resource(QTextDocument::ImageResource, QUrl(Name)).value<QImage>();
    return !Image.isNull() && !RichTextDocument::IsMissingPicture(Image);
}

class RichHtmlViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        View.resize(400, 300);
        // External opens are recorded, not performed, so tests can check exactly which URLs left
        // the view.
        SetExternalOpener([this](const QUrl& Url) { Opened.append(Url); });
    }
    void TearDown() override
    {
        // Reset here because the opener captures this fixture, which is destroyed after TearDown.
        SetExternalOpener({});
        SetImageWebRoot(QString());
    }

    RichHtmlView View;
    QList<QUrl> Opened;
};

TEST_F(RichHtmlViewTest, EntriesKeepTheColoursFontsAndSpacingOfTheirTemplates)
{
    // The colour 3368601 is 0x336699, and the body below expects red 153, green 102, blue 51, so
    // the lowest byte is read as red.
    const QString Font = QStringLiteral(
        R"({"name":"Tahoma","size":12,"color":3368601,"bold":true,"italic":false,"underline":false})");
    WriteHtmlToWeb(
        View,
        FormatChatEntry(2, false, QStringLiteral("张三"), Font, QStringLiteral("早上好"), Date),
        true, true);
    WriteHtmlToWeb(View,
                   FormatSystemLine(QStringLiteral("【系统消息】"), QStringLiteral("李四进来了！")),
                   true, true);
    WriteHtmlToWeb(View, FormatAlertLine(QStringLiteral("你已被禁言")), true, true);
    View.FlushWrites();

    const QList<QTextBlock> B = Blocks(View.document());
    // The entry's header and body, then the system line and the alert line, make four blocks; on
    // failure the plain text is printed.
    ASSERT_EQ(B.size(), 4) << View.toPlainText().toStdString();

    // Header of an expert: bold blue 10pt, spaced by its padding.
    EXPECT_EQ(B[0].text(), QStringLiteral("【张三】专家\u00a0\u00a0") + Date);
    EXPECT_EQ(FirstCharFormat(B[0]).foreground().color(), QColor(0x00, 0x00, 0xff));
    EXPECT_EQ(FirstCharFormat(B[0]).fontWeight(), QFont::Bold);
    EXPECT_EQ(FirstCharFormat(B[0]).fontPointSize(), 10);
    EXPECT_EQ(B[0].blockFormat().topMargin(), 6);
    EXPECT_EQ(B[0].blockFormat().leftMargin(), 5);
    EXPECT_EQ(B[0].blockFormat().bottomMargin(), 0);

    // Body in the sender's font.
    EXPECT_EQ(B[1].text(), QStringLiteral("早上好"));
    const QTextCharFormat Body = FirstCharFormat(B[1]);
    EXPECT_EQ(Body.foreground().color(), QColor(153, 102, 51));
    EXPECT_TRUE(Body.fontFamilies().toStringList().contains(QStringLiteral("Tahoma")));
    EXPECT_EQ(Body.fontPointSize(), 12);
    EXPECT_EQ(Body.fontWeight(), QFont::Bold);
    EXPECT_FALSE(Body.fontItalic());
    // The body is indented 10, twice the header's 5, and sits 2 below it.
    EXPECT_EQ(B[1].blockFormat().leftMargin(), 10);
    EXPECT_EQ(B[1].blockFormat().topMargin(), 2);

    // System line: red 14px with 10px all round.
    EXPECT_EQ(FirstCharFormat(B[2]).foreground().color(), QColor(0xff, 0, 0));
    EXPECT_EQ(FirstCharFormat(B[2]).property(QTextFormat::FontPixelSize).toInt(), 14);
    EXPECT_EQ(B[2].blockFormat().topMargin(), 10);
    EXPECT_EQ(B[2].blockFormat().leftMargin(), 10);
    EXPECT_EQ(B[2].blockFormat().bottomMargin(), 10);
    EXPECT_EQ(B[2].blockFormat().rightMargin(), 10);

    // Alert line: red 11pt, 2px above and below.
    EXPECT_EQ(FirstCharFormat(B[3]).foreground().color(), QColor(0xff, 0, 0));
    EXPECT_EQ(FirstCharFormat(B[3]).fontPointSize(), 11);
    EXPECT_EQ(B[3].blockFormat().topMargin(), 2);
    EXPECT_EQ(B[3].blockFormat().bottomMargin(), 2);
    EXPECT_EQ(B[3].blockFormat().leftMargin(), 0);
}

TEST_F(RichHtmlViewTest, EveryWriteStartsItsOwnBlock)
{
    const QString Entry =
        FormatChatEntry(1, false, QStringLiteral("a"), QString(), QStringLiteral("b"), Date);
    // Each WriteHtml starts a new block, so two plain writes stay two blocks and do not merge.
    View.WriteHtml(QStringLiteral("plain one"));
    View.WriteHtml(QStringLiteral("plain two"));
    View.WriteHtml(Entry);
    View.FlushWrites();
    View.WriteHtml(Entry); // a later batch, appended after a body block
    View.FlushWrites();

    const QList<QTextBlock> B = Blocks(View.document());
    // Two plain blocks, plus a header and a body for each of the two entries, make six.
    ASSERT_EQ(B.size(), 6);
    EXPECT_EQ(B[0].text(), QStringLiteral("plain one"));
    EXPECT_EQ(B[1].text(), QStringLiteral("plain two"));
    // Blocks 2 and 4 are the headers, each followed by its body block.
    for (int Header : {2, 4}) {
        // The header never takes over the format of the block before it.
        EXPECT_EQ(B[Header].blockFormat().topMargin(), 6) << Header;
        EXPECT_EQ(B[Header].blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight))
            << Header;
        EXPECT_EQ(B[Header + 1].blockFormat().topMargin(), 2) << Header;
    }
}

TEST_F(RichHtmlViewTest, BurstIsAppendedInOneChangeInOrder)
{
    // Flushed first so that the body styling and the first block are in place before the spy
    // starts counting.
    WriteHtmlToWeb(View, QStringLiteral("first"), true, true); // styles the body once
    View.FlushWrites();
    QSignalSpy Changes(View.document(), &QTextDocument::contentsChanged);
    // 300 history entries, each made of a header block and a body block.
    for (int I = 0; I < 300; ++I)
        WriteHtmlToWeb(View,
                       FormatHistoryEntry(QStringLiteral("n%1").arg(I),
                                          QStringLiteral("m%1").arg(I), QString(), Date),
                       true, true);
    // Nothing is laid out while the burst is still coming in.
    EXPECT_EQ(View.document()->blockCount(), 1);

    // The queued burst lands on a later turn of the event loop, waited for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.document()->blockCount() > 1; }, 10000));
    // A single contentsChanged for all 300 entries shows they went in as one edit.
    EXPECT_EQ(Changes.count(), 1);
    const QList<QTextBlock> B = Blocks(View.document());
    // One block for "first" plus 2 × 300 for the entries makes 601.
    ASSERT_EQ(B.size(), 601);
    for (int I = 0; I < 300; ++I) {
        ASSERT_EQ(B[1 + 2 * I].text(), QStringLiteral("n%1\u00a0\u00a0").arg(I) + Date);
        ASSERT_EQ(B[2 + 2 * I].text(), QStringLiteral("m%1").arg(I));
    }
}

TEST_F(RichHtmlViewTest, ScrollsToTheEndOnceLaidOut)
{
    // Shown so that layout gives the scroll bar a real range.
    View.show();
    for (int I = 0; I < 80; ++I)
        WriteHtmlToWeb(View, FormatAlertLine(QStringLiteral("line %1").arg(I)), true, true);
    QScrollBar* Bar = View.verticalScrollBar();
    // The scroll waits for layout. Requiring a nonzero maximum keeps an unlaid document, at 0 of
    // 0, from passing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Bar->maximum() > 0 && Bar->value() == Bar->maximum(); }, 10000))
        << Bar->value() << " of " << Bar->maximum();

    // Written without scrolling, the view stays where the user is.
    Bar->setValue(0);
    WriteHtmlToWeb(View, FormatAlertLine(QStringLiteral("more")), false, true);
    // Flushed so the check below sees the view after the write has landed.
    View.FlushWrites();
    EXPECT_EQ(Bar->value(), 0);
}

TEST_F(RichHtmlViewTest, FacesShowAt24PixelsFromTheFaceFolder)
{
    const QString Folder = HtmlViewDataRoot() + QStringLiteral("faces/");
    // The file is 40×30, so the 24×24 checked below is imposed on the face and not taken from the
    // file.
    WriteFile(Folder + QStringLiteral("01.Gif"), PngBytes(40, 30));
    WriteHtmlToWeb(View, ReplaceFaceTokens(QStringLiteral("hi [face:01.gif]"), Folder), true, true);
    View.FlushWrites();

    const QList<QTextImageFormat> Faces = Images(View.document());
    ASSERT_EQ(Faces.size(), 1);
    EXPECT_EQ(Faces[0].width(), 24);
    EXPECT_EQ(Faces[0].height(), 24);
    // The name is printed on failure to show which source the document tried.
    EXPECT_TRUE(IsImageLoaded(View.document(), Faces[0].name())) << Faces[0].name().toStdString();
}

TEST_F(RichHtmlViewTest, LocalPicturesOnlyFromTheProgramFolders)
{
    TempDir Outside;
    const QString Inside =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/in.png"), PngBytes(8, 8));
    Outside.write(QStringLiteral("out.png"), PngBytes(8, 8));

    // A file URL and a bare path inside the data root both load.
    EXPECT_TRUE(IsImageLoaded(View.document(), QUrl::fromLocalFile(Inside).toString()));
    EXPECT_TRUE(IsImageLoaded(View.document(), Inside));
    // A valid PNG outside the data root stays unloaded.
    EXPECT_FALSE(IsImageLoaded(View.document(), Outside.file(QStringLiteral("out.png"))));
    // A '..' that climbs out of the root is rejected even though the path begins inside it.
    EXPECT_FALSE(IsImageLoaded(View.document(),
                               HtmlViewDataRoot() + QStringLiteral("images/../../out.png")));
    // Device files would never end; they are no regular files.
    EXPECT_FALSE(IsImageLoaded(View.document(), QStringLiteral("/dev/zero")));
}

TEST_F(RichHtmlViewTest, SwapsAWaitingPictureById)
{
    const QString Wait =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/WaitImg.gif"), PngBytes(16, 16));
    const QString Real =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/real.png"), PngBytes(50, 40));
    // abc appears twice, in the first and the third write, and def once.
    WriteHtmlToWeb(View, QStringLiteral("a") + MakeImageTag(QStringLiteral("abc"), Wait), true,
                   true);
    WriteHtmlToWeb(View, MakeImageTag(QStringLiteral("def"), Wait), true, true);
    WriteHtmlToWeb(View, QStringLiteral("again ") + MakeImageTag(QStringLiteral("abc"), Wait), true,
                   true);

    // These changes are made before FlushWrites, while the pictures are still queued, so the
    // changes have to reach the queued writes.
    View.SetElementSrc(QStringLiteral("abc"), Real);
    View.SetElementWidth(QStringLiteral("def"), QStringLiteral("85"));
    View.SetElementHeight(QStringLiteral("def"), QStringLiteral("80"));
    // An id with no picture changes nothing.
    View.SetElementSrc(QStringLiteral("none"), Real);
    View.FlushWrites();

    const QList<QTextImageFormat> Pictures = Images(View.document());
    // Three pictures: abc, def and abc again; both abc pictures take the new source.
    ASSERT_EQ(Pictures.size(), 3);
    EXPECT_EQ(Pictures[0].name(), Real);
    EXPECT_EQ(Pictures[1].name(), Wait);
    EXPECT_EQ(Pictures[1].width(), 85);
    EXPECT_EQ(Pictures[1].height(), 80);
    EXPECT_EQ(Pictures[2].name(), Real);
    // The id stays on the picture's format as an anchor name.
    EXPECT_TRUE(Pictures[0].anchorNames().contains(QStringLiteral("abc")));
    // Each picture is one object replacement character in the plain text.
    EXPECT_EQ(View.toPlainText().count(QChar::ObjectReplacementCharacter), 3);
}

TEST_F(RichHtmlViewTest, FindsPicturesByIdInAPageAndInKeptEntriesOfManyBlocks)
{
    const QString Wait =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/WaitImg.gif"), PngBytes(16, 16));
    const QString Real =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/real.png"), PngBytes(50, 40));
    // Only two entries are kept. The page is shown by navigation and is not an entry, so pg stays
    // while e1 and e2 drop.
    View.SetMaxEntries(2);
    ASSERT_TRUE(ShowHtmlFile(View, NK_Room,
                             QStringLiteral("<p>公告</p><p>") +
                                 MakeImageTag(QStringLiteral("pg"), Wait) + QStringLiteral("</p>"),
                             QStringLiteral("u4")));
    // Entries of several blocks each, the oldest dropping off, so an entry's place is counted.
    for (int I = 1; I <= 4; ++I) {
        WriteHtmlToWeb(View,
                       QStringLiteral("<p>第%1条</p><p>二</p><p>").arg(I) +
                           MakeImageTag(QStringLiteral("e%1").arg(I), Wait) +
                           QStringLiteral("</p>"),
                       true, true);
        View.FlushWrites();
    }

    // e1 has already dropped off, so its change has to be a no-op.
    for (const QString& ID :
         {QStringLiteral("pg"), QStringLiteral("e1"), QStringLiteral("e3"), QStringLiteral("e4")})
        View.SetElementSrc(ID, Real);
    // The changed picture is found again under its new name.
    View.SetElementWidth(QStringLiteral("e3"), QStringLiteral("85"));
    View.FlushWrites();

    const QList<QTextImageFormat> Pictures = Images(View.document());
    // What is left is pg, e3 and e4.
    ASSERT_EQ(Pictures.size(), 3);
    for (const QTextImageFormat& Picture : Pictures)
        EXPECT_EQ(Picture.name(), Real) << Picture.anchorNames().join(',').toStdString();
    // Pictures[1] is e3: it was widened after its source changed, so it had to be found under the
    // new name.
    EXPECT_TRUE(Pictures[1].anchorNames().contains(QStringLiteral("e3")));
    EXPECT_EQ(Pictures[1].width(), 85);
    // e4 got no width, so nothing of e3's change reached it.
    EXPECT_FALSE(Pictures[2].hasProperty(QTextFormat::ImageWidth));
    // Pictures of entries are inline: no frame each for every change to walk past.
    EXPECT_LE(View.document()->rootFrame()->childFrames().size(), 1) << "only the page's";
}

TEST_F(RichHtmlViewTest, RemotePicturesComeOnlyFromTheImageWebRoot)
{
    RecordingHttpServer Server;
    Server.serve(QStringLiteral("/chat/images/ok.png"), PngBytes(30, 20), "image/png");
    Server.serve(QStringLiteral("/other/no.png"), PngBytes(30, 20), "image/png");
    // Only URLs below /chat/images/ on the server's own origin are allowed.
    SetImageWebRoot(Server.origin() + QStringLiteral("/chat/images/"));
    const QString Allowed = Server.origin() + QStringLiteral("/chat/images/ok.png");
    QSignalSpy Loaded(&View, &RichHtmlView::RemoteImageLoaded);

    View.show();
    // Five pictures: the allowed one, one outside the root, one leaving the root through '..', the
    // same path under localhost, and https on the server's port.
    WriteHtmlToWeb(View,
                   QStringLiteral("<img src=\"%1\"><img src=\"%2/other/no.png\">"
                                  "<img src=\"%2/chat/images/../../other/no.png\">"
                                  "<img src=\"http://localhost:%3/chat/images/ok.png\">"
                                  "<img src=\"https://127.0.0.1:%3/chat/images/ok.png\">")
                       .arg(Allowed, Server.origin())
                       .arg(Server.port()),
                   true, true);
    View.FlushWrites();
    View.grab(); // paints, so every picture is asked for

    // Only the allowed URL was requested.
    EXPECT_EQ(View.RemoteRequestCount(), 1);
    // Loading is asynchronous, so the test waits up to twenty seconds unless the signal has
    // already fired.
    ASSERT_TRUE(Loaded.count() > 0 || Loaded.wait(20000));
    EXPECT_EQ(Loaded.first().first().toUrl(), QUrl(Allowed));
    EXPECT_EQ(Server.requests(), QStringList{QStringLiteral("/chat/images/ok.png")});
    // The decoded 30×20 picture is stored as the document's resource under its URL.
    EXPECT_EQ(View.document()
                  ->resource(QTextDocument::ImageResource, QUrl(Allowed))
                  .value<QImage>()
                  .size(),
              QSize(30, 20));
}

TEST_F(RichHtmlViewTest, APictureUnderManyNamesIsFetchedOnceAndDecodedAtItsShownSize)
{
    RecordingHttpServer Server;
    // 3000×1500, far wider than the view, so decoding at the shown size is what keeps memory
    // small.
    QImage Wide(3000, 1500, QImage::Format_RGB32);
    Wide.fill(Qt::darkCyan);
    QByteArray Jpeg;
    QBuffer Buffer(&Jpeg);
    Buffer.open(QIODevice::WriteOnly);
    Wide.save(&Buffer, "JPEG");
    Server.serve(QStringLiteral("/chat/big.jpg"), Jpeg, "image/jpeg");
    SetImageWebRoot(Server.origin() + QStringLiteral("/chat/"));
    QSignalSpy Loaded(&View, &RichHtmlView::RemoteImageLoaded);

    QStringList Names;
    // Twenty query variants and one fragment variant of the same path, 21 names in all.
    for (int I = 0; I < 20; ++I)
        Names << Server.origin() + QStringLiteral("/chat/big.jpg?%1").arg(I);
    Names << Server.origin() + QStringLiteral("/chat/big.jpg#f");
    View.show();
    for (const QString& Name : Names)
        WriteHtmlToWeb(View, QStringLiteral("<img src=\"%1\">").arg(Name), true, true);
    View.FlushWrites();
    View.grab();

    ASSERT_TRUE(Loaded.count() > 0 || Loaded.wait(20000));
    View.grab();
    // All 21 names cost one HTTP request.
    EXPECT_EQ(Server.requests(), QStringList{QStringLiteral("/chat/big.jpg")});
    EXPECT_EQ(View.RemoteRequestCount(), 1);
    // Every name gives the same picture, decoded PictureShownSide wide and half that high, which
    // keeps the source's 2:1 ratio.
    for (const QString& Name : Names)
        EXPECT_EQ(View.document()
                      ->resource(QTextDocument::ImageResource, QUrl(Name))
                      .value<QImage>()
                      .size(),
                  QSize(PictureShownSide, PictureShownSide / 2))
            << Name.toStdString();
}

TEST_F(RichHtmlViewTest, RemotePictureTooLargeOrBrokenStaysMissing)
{
    RecordingHttpServer Server;
    // A valid picture (decoders stop at its end marker) made too large by what follows it.
    Server.serve(QStringLiteral("/img/huge.png"), PngBytes(4, 4) + QByteArray(MaxImageBytes, '\0'),
                 "image/png");
    // Bytes that no decoder accepts.
    Server.serve(QStringLiteral("/img/text.png"), "not a picture", "image/png");
    SetImageWebRoot(Server.origin() + QStringLiteral("/img/"));
    QSignalSpy Failed(&View, &RichHtmlView::RemoteImageFailed);
    QSignalSpy Loaded(&View, &RichHtmlView::RemoteImageLoaded);

    View.show();
    // gone.png is not served, so its request fails too.
    WriteHtmlToWeb(View,
                   QStringLiteral("<img src=\"%1/img/huge.png\"><img src=\"%1/img/text.png\">"
                                  "<img src=\"%1/img/gone.png\">")
                       .arg(Server.origin()),
                   true, true);
    View.FlushWrites();
    View.grab();

    // All three fail: one too large, one undecodable and one not served.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Failed.count() == 3; }, 30000)) << Failed.count();
    EXPECT_EQ(Loaded.count(), 0);
    // Each picture was requested exactly once.
    EXPECT_EQ(View.RemoteRequestCount(), 3);
    // A failed picture is not asked for again on every repaint.
    View.grab();
    EXPECT_EQ(View.RemoteRequestCount(), 3);
}

TEST_F(RichHtmlViewTest, ReceivedScriptNeverRunsAndLinksOnlyOpenWebAddresses)
{
    RecordingHttpServer Server;
    int Navigations = 0;
    View.SetOnBeforeNavigate([&](const QString&, bool&) { ++Navigations; });
    const QString O = Server.origin();
    View.show();
    // Each piece would reach the server if it were acted on: a script, an onerror handler, a hover
    // handler, a CSS background, an iframe, a stylesheet and a javascript: link.
    WriteHtmlToWeb(
        View,
        QStringLiteral("<script>location.href='%1/script';document.title='x'</script>"
                       "<img src=\"missing.png\" onerror=\"location='%1/onerror'\">"
                       "<div onmouseover=\"location='%1/hover'\" "
                       "style=\"background:url(%1/bg.png)\">hover</div>"
                       "<iframe src=\"%1/frame\"></iframe><link rel=\"stylesheet\" href=\"%1/css\">"
                       "<a href=\"javascript:location='%1/js'\">js</a>")
            .arg(O),
        true, true);
    View.FlushWrites();
    View.grab();
    // The mouse moves over the content so the onmouseover handler has its chance.
    QTest::mouseMove(View.viewport(), QPoint(20, 20));
    QCoreApplication::processEvents();

    EXPECT_EQ(View.RemoteRequestCount(), 0);
    EXPECT_TRUE(Server.requests().isEmpty());
    EXPECT_EQ(View.Url(), QStringLiteral("about:blank"));
    EXPECT_EQ(Navigations, 0);
    // The script's text is dropped, not shown as plain text.
    EXPECT_FALSE(View.toPlainText().contains(QLatin1String("location.href")));

    // A link the user clicks reaches the handler first and leaves the program only for http(s).
    Q_EMIT View.anchorClicked(QUrl(QStringLiteral("javascript:location='%1/js'").arg(O)));
    Q_EMIT View.anchorClicked(QUrl(QStringLiteral("file:///bin/sh")));
    Q_EMIT View.anchorClicked(QUrl(QStringLiteral("http://www.example.test/a?b=1")));
    // All three clicks reached OnBeforeNavigate, yet only the http link reached the external
    // opener.
    EXPECT_EQ(Navigations, 3);
    EXPECT_EQ(Opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.test/a?b=1"))});
    QString Href;
    // After the clicks, the active element's href is the http link.
    View.RequestActiveElementHref([&](const QString& Value) { Href = Value; });
    EXPECT_EQ(Href, QStringLiteral("http://www.example.test/a?b=1"));
}

TEST_F(RichHtmlViewTest, FacePickerCancelsTheClickAndGetsTheFaceAddress)
{
    const QString Folder = HtmlViewDataRoot() + QStringLiteral("picker/");
    WriteFile(Folder + QStringLiteral("01.Gif"), PngBytes(24, 24));
    WriteFile(Folder + QStringLiteral("Face.html"),
              "<html><body><a href=\"01.Gif\"><img src=\"01.Gif\"></a></body></html>");
    QStringList Asked;
    // Only Face.html itself may load, so any click inside it is cancelled.
    View.SetOnBeforeNavigate([&](const QString& Url, bool& Cancel) {
        Asked.append(Url);
        Cancel = !Url.endsWith(QLatin1String("Face.html"));
    });

    View.Navigate(Folder + QStringLiteral("Face.html"));
    ASSERT_EQ(Images(View.document()).size(), 1);
    // The handler gets the link that was clicked; only its file name is compared, whatever path
    // comes with it.
    Q_EMIT View.anchorClicked(QUrl(QStringLiteral("01.Gif")));

    ASSERT_EQ(Asked.size(), 2);
    EXPECT_EQ(QUrl(Asked[1]).fileName(), QStringLiteral("01.Gif"));
    EXPECT_TRUE(Opened.isEmpty());
    // The cancelled click leaves the face page shown.
    EXPECT_EQ(View.Url(), Folder + QStringLiteral("Face.html"));

    // Clearing empties the view even when the handler refuses the blank page.
    View.Clear();
    EXPECT_TRUE(View.document()->isEmpty());
}

TEST_F(RichHtmlViewTest, NoticePageShowsItsChineseText)
{
    int Completed = 0;
    View.SetOnDocumentComplete([&](const QString&) { ++Completed; });
    ASSERT_TRUE(ShowHtmlFile(View, NK_Room, QStringLiteral("<p>课堂公告：今晚八点</p>"),
                             QStringLiteral("u2")));
    EXPECT_EQ(View.toPlainText(), QStringLiteral("课堂公告：今晚八点"));
    EXPECT_EQ(View.Url(), PathInfo().GetRoomNoticeFile(QStringLiteral("u2")));
    // The document-complete handler fired once for the notice page.
    EXPECT_EQ(Completed, 1);

    View.Clear();
    EXPECT_TRUE(View.document()->isEmpty());
    EXPECT_EQ(View.Url(), QStringLiteral("about:blank"));
    // Clear put about:blank on top of the notice, so going back reloads the notice.
    ASSERT_TRUE(View.CanGoBack());
    View.GoBack();
    EXPECT_EQ(View.toPlainText(), QStringLiteral("课堂公告：今晚八点"));
}

TEST_F(RichHtmlViewTest, BodyStylingAppliesAndSurvivesClearing)
{
    View.SetBodyMargin(QStringLiteral("0px"));
    View.SetBodyMarginBottom(QStringLiteral("8px"));
    View.SetBodyBgColor(QStringLiteral("#FFFFFF"));
    View.SetBodyBorder(QStringLiteral("none"));
    View.SetScrollBar(false);
    // Clear comes after the setters, so the styling has to survive onto the cleared document.
    View.Clear();

    // Margins are read from the root frame: 0 on every side except 8 at the bottom.
    const QTextFrameFormat Root = View.document()->rootFrame()->frameFormat();
    EXPECT_EQ(Root.topMargin(), 0);
    EXPECT_EQ(Root.leftMargin(), 0);
    EXPECT_EQ(Root.bottomMargin(), 8);
    EXPECT_EQ(View.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(View.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(View.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The context menu is expected off as well.
    EXPECT_EQ(View.contextMenuPolicy(), Qt::NoContextMenu);
}

} // namespace

namespace {

// Every picture of the document either is not loaded or is the missing-picture sign.
bool NoPictureLoaded(QTextDocument* Doc)
{
    for (const QTextImageFormat& Image : Images(Doc))
        if (IsImageLoaded(Doc, Image.name()))
            return false;
    return true;
}

} // namespace

TEST_F(RichHtmlViewTest, HostileContentNeitherReadsFilesNorBlocksNorOpensLinks)
{
    const HostilePayloads Payloads;
    // Each payload is written into a fresh view of its own, and also shown as a notice page in the
    // fixture's view.
    for (const auto& Payload : Payloads.All()) {
        RichHtmlView Written;
        Written.resize(400, 300);
        Written.show();
        WriteHtmlToWeb(Written, Payload.Html, true, true);
        Written.FlushWrites();
        Written.grab(); // lays out and paints, so every picture is asked for
        EXPECT_TRUE(NoPictureLoaded(Written.document())) << Payload.Name.toStdString();
        // Clicks on a file: link and a javascript: link must not reach the opener.
        for (const auto& Link :
             {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)")})
            Q_EMIT Written.anchorClicked(QUrl(Link));

        // The same as a page read from disk (notices are shown that way).
        ASSERT_TRUE(ShowHtmlFile(View, NK_Dept, Payload.Html, QStringLiteral("u3")));
        View.grab();
        EXPECT_TRUE(NoPictureLoaded(View.document())) << Payload.Name.toStdString();
    }
    // The payloads report that their FIFO was never opened.
    EXPECT_FALSE(Payloads.FifoOpened());
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(RichHtmlViewTest, KeepsTheNewestEntriesUpToItsLimit)
{
    // A limit of three entries.
    View.SetMaxEntries(3);
    const auto Entry = [](int I) {
        return FormatChatEntry(1, false, QStringLiteral("n%1").arg(I), QString(),
                               QStringLiteral("第%1条").arg(I), Date);
    };
    // One burst larger than the limit and single writes after it.
    for (int I = 1; I <= 5; ++I)
        WriteHtmlToWeb(View, Entry(I), true, true);
    View.FlushWrites();
    EXPECT_EQ(View.EntryCount(), 3);
    // Entry 3's header is now on top; its format is kept to compare after more drops.
    const QTextBlockFormat FirstFormat = View.document()->begin().blockFormat();
    // Entries 6 and 7 push out 3 and 4, leaving 5, 6 and 7.
    for (int I = 6; I <= 7; ++I) {
        WriteHtmlToWeb(View, Entry(I), true, true);
        View.FlushWrites();
    }

    const QString Text = View.toPlainText();
    EXPECT_EQ(View.EntryCount(), 3);
    for (int I = 1; I <= 4; ++I)
        EXPECT_FALSE(Text.contains(QStringLiteral("第%1条").arg(I))) << I;
    for (int I = 5; I <= 7; ++I)
        EXPECT_TRUE(Text.contains(QStringLiteral("第%1条").arg(I))) << I;
    EXPECT_TRUE(Text.startsWith(QStringLiteral("【n5】"))) << Text.toStdString();
    // The entry now on top keeps its own spacing.
    EXPECT_EQ(View.document()->begin().blockFormat().topMargin(), FirstFormat.topMargin());

    // A page shown before the entries stays; only entries drop off.
    RichHtmlView Paged;
    // A limit of one with a notice page first: after three entries, only the page and entry 3
    // remain.
    Paged.SetMaxEntries(1);
    ASSERT_TRUE(ShowHtmlFile(Paged, NK_Room, QStringLiteral("<p>公告</p>"), QStringLiteral("u4")));
    for (int I = 1; I <= 3; ++I) {
        WriteHtmlToWeb(Paged, Entry(I), true, true);
        Paged.FlushWrites();
    }
    EXPECT_TRUE(Paged.toPlainText().startsWith(QStringLiteral("公告")))
        << Paged.toPlainText().toStdString();
    EXPECT_TRUE(Paged.toPlainText().contains(QStringLiteral("第3条")));
    EXPECT_FALSE(Paged.toPlainText().contains(QStringLiteral("第2条")));
}

// A view that sheds entries all day must not keep what only the shed entries showed: their
// decoded pictures go back to the budget and are asked for again if shown again, while a
// picture a kept entry still shows stays.
TEST_F(RichHtmlViewTest, PicturesOfDroppedEntriesAreLetGo)
{
    RecordingHttpServer Server;
    // With a limit of three, the first entry shows gone, shared and the remote picture, the second
    // shows shared again, and the third is text.
    Server.serve(QStringLiteral("/chat/images/r.png"), PngBytes(40, 30), "image/png");
    SetImageWebRoot(Server.origin() + QStringLiteral("/chat/images/"));
    const QString Remote = Server.origin() + QStringLiteral("/chat/images/r.png");
    const QString Folder = HtmlViewDataRoot() + QStringLiteral("shed/");
    const QString Gone = WriteFile(Folder + QStringLiteral("gone.png"), PngBytes(200, 100));
    const QString Shared = WriteFile(Folder + QStringLiteral("shared.png"), PngBytes(50, 50));
    // Measured as a difference, because the budget also holds pictures other tests left behind.
    const qint64 Before = PictureMemoryInUse();
    const auto Document = [this] { return static_cast<RichTextDocument*>(View.document()); };
    const auto Show = [this](const QString& Html) {
        WriteHtmlToWeb(View, Html, true, true);
        View.FlushWrites();
        View.grab();
    };
    QSignalSpy Loaded(&View, &RichHtmlView::RemoteImageLoaded);
    View.show();
    View.SetMaxEntries(3);

    Show(QStringLiteral("<img src=\"%1\"><img src=\"%2\"><img src=\"%3\">")
             .arg(Gone, Shared, Remote));
    ASSERT_TRUE(Loaded.count() > 0 || Loaded.wait(20000));
    Show(QStringLiteral("<img src=\"%1\">").arg(Shared));
    Show(QStringLiteral("二"));
    // At 4 bytes a pixel, (20000 + 2500 + 1200) × 4 = 94 800 bytes; shared is counted once even
    // though two entries show it.
    EXPECT_EQ(PictureMemoryInUse() - Before, (200 * 100 + 50 * 50 + 40 * 30) * 4);
    const qsizetype KeptWithAll = Document()->KeptPictureCount();

    // The fourth entry pushes out the first. gone and remote go, while shared stays for the second
    // entry: 2500 × 4 = 10 000 bytes.
    Show(QStringLiteral("三")); // the first entry drops off
    EXPECT_EQ(PictureMemoryInUse() - Before, 50 * 50 * 4);
    // Exactly two fewer kept pictures: gone and remote.
    EXPECT_EQ(Document()->KeptPictureCount(), KeptWithAll - 2);

    // Shown again, the remote picture is fetched anew: nothing of it was kept.
    Loaded.clear();
    Show(QStringLiteral("<img src=\"%1\">").arg(Remote));
    ASSERT_TRUE(Loaded.count() > 0 || Loaded.wait(20000));
    // A second request for the same URL shows that nothing of it was kept.
    EXPECT_EQ(View.RemoteRequestCount(), 2);
    View.Clear();
    // Clearing gives back what is left.
    EXPECT_EQ(PictureMemoryInUse(), Before);
}

// The document never lets go of a format, and every picture address makes one: a view that
// sheds all day is rebuilt from what it shows once it holds too many, and nothing shown changes.
TEST_F(RichHtmlViewTest, ARebuiltViewShowsTheSameAndFindsItsPicturesAgain)
{
    const QString Wait =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/WaitImg.gif"), PngBytes(16, 16));
    const QString Real =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/real.png"), PngBytes(50, 40));
    View.show();
    // Four kept entries.
    View.SetMaxEntries(4);
    // Each post writes an entry with a waiting picture and points it at a distinct source (?I), so
    // every post adds new formats to the document.
    const auto Post = [&](int I) {
        WriteHtmlToWeb(View,
                       FormatChatEntry(1 + I % 4, false, QStringLiteral("n%1").arg(I), QString(),
                                       QStringLiteral("第%1条").arg(I), Date) +
                           MakeImageTag(QStringLiteral("p%1").arg(I), Wait),
                       true, true);
        View.SetElementSrc(QStringLiteral("p%1").arg(I), Real + QStringLiteral("?%1").arg(I));
        View.FlushWrites();
        // A shed rebuilds over the next turns of the event loop, and lets the old document go
        // in a turn of its own.
        while (View.IsLayingOut())
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Past the bound with the entries shed one by one, so the shed rebuilds the document.
    int I = 0;
    QPointer<QTextDocument> First = View.document();
    // At most 100 posts; First turns null once the view has deleted the original document.
    while (First && I < 100)
        Post(I++);
    ASSERT_FALSE(First) << "never rebuilt";
    // After the rebuild, the formats stay within FormatsPerEntryBound for each kept entry.
    EXPECT_LE(View.document()->allFormats().size(),
              RichHtmlView::FormatsPerEntryBound * View.MaxEntries());

    // Rebuilt on demand, the view shows exactly what it showed, and changes by ID still land.
    const QString Shown = View.DocumentHtml();
    const int Blocks = View.document()->blockCount();
    // A forced rebuild must keep the HTML and the block count unchanged.
    View.CompactDocument();
    EXPECT_EQ(View.DocumentHtml(), Shown);
    EXPECT_EQ(View.document()->blockCount(), Blocks);
    // The newest picture is widened and one more entry is posted. With four kept, the widened
    // picture is third and the new one fourth.
    View.SetElementWidth(QStringLiteral("p%1").arg(I - 1), QStringLiteral("85"));
    Post(I++);
    const QList<QTextImageFormat> Pictures = Images(View.document());
    ASSERT_EQ(Pictures.size(), 4);
    EXPECT_EQ(Pictures[2].width(), 85);
    EXPECT_EQ(Pictures[3].name(), Real + QStringLiteral("?%1").arg(I - 1));
    // The oldest kept entry is I - 4; after posts 0 to 9, for example, the view starts with n6.
    EXPECT_TRUE(View.toPlainText().startsWith(QStringLiteral("【n%1】").arg(I - 4)))
        << View.toPlainText().toStdString();
}

// Rebuilt a slice at a time (several pieces of entries, laid out over several turns), the view
// shows exactly the same; what is written meanwhile waits and lands after it, in order.
TEST_F(RichHtmlViewTest, ARebuildInSlicesShowsTheSameAndAppendsWhatCameMeanwhile)
{
    const QString Wait =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/WaitImg.gif"), PngBytes(16, 16));
    const QString Real =
        WriteFile(HtmlViewDataRoot() + QStringLiteral("images/real.png"), PngBytes(50, 40));
    View.resize(400, 300);
    View.show();
    View.Navigate(QStringLiteral("about:blank"));
    constexpr int Count = 150;
    // 150 entries, every third one with the second argument true, with bold markup in the body and
    // a waiting picture each.
    for (int I = 0; I < Count; ++I)
        WriteHtmlToWeb(View,
                       FormatChatEntry(1 + I % 4, I % 3 == 0, QStringLiteral("n%1").arg(I),
                                       QString(), QStringLiteral("第<b>%1</b>条").arg(I), Date) +
                           MakeImageTag(QStringLiteral("p%1").arg(I), Wait),
                       true, true);
    // Scrolled to the end so the test can check that the rebuild keeps the reader there.
    View.ScrollToEnd();
    View.FlushWrites();
    const QString Shown = View.DocumentHtml();
    const int Blocks = View.document()->blockCount();
    // Starts a sliced rebuild and runs the event loop until layout ends or 20 seconds pass; it
    // counts as success only if a new document replaced the old one.
    const auto Rebuild = [this] {
        const QTextDocument* Before = View.document();
        View.CompactDocumentInSlices();
        QElapsedTimer Clock;
        Clock.start();
        while (View.IsLayingOut() && Clock.elapsed() < 20000)
            QCoreApplication::processEvents();
        return !View.IsLayingOut() && View.document() != Before;
    };

    ASSERT_TRUE(Rebuild());
    EXPECT_EQ(View.document()->blockCount(), Blocks);
    EXPECT_EQ(View.DocumentHtml(), Shown);
    QScrollBar* Bar = View.verticalScrollBar();
    EXPECT_EQ(Bar->value(), Bar->maximum()) << "the reader at the end stays at the end";

    // A second rebuild, with a write and a change by id arriving while it runs; both must land
    // after it.
    View.CompactDocumentInSlices();
    WriteHtmlToWeb(View, QStringLiteral("后来的"), true, true);
    View.SetElementSrc(QStringLiteral("p%1").arg(Count - 1), Real);
    QElapsedTimer Clock;
    Clock.start();
    while ((View.IsLayingOut() || !View.toPlainText().endsWith(QStringLiteral("后来的"))) &&
           Clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(View.toPlainText().endsWith(QStringLiteral("后来的")));
    // The plain write counts as an entry too: 150 + 1.
    EXPECT_EQ(View.EntryCount(), Count + 1);
    const QList<QTextImageFormat> Pictures = Images(View.document());
    // The plain write adds no picture. The last picture took the new source and the first still
    // shows the waiting one.
    ASSERT_EQ(Pictures.size(), Count);
    EXPECT_EQ(Pictures.last().name(), Real);
    EXPECT_EQ(Pictures.first().name(), Wait);
}

TEST_F(RichHtmlViewTest, PicturesShareOneMemoryBudget)
{
    // Saved so the previous budget can be restored for the tests that follow.
    const qint64 SavedBudget = PictureMemoryBudget();
    const qint64 Before = PictureMemoryInUse();
    // Room for one 600x600 picture (1.4 MB decoded) and a thumbnail, not for a third.
    SetPictureMemoryBudget(Before + 1900 * 1024);
    const QString Folder = HtmlViewDataRoot() + QStringLiteral("budget/");
    QStringList Files;
    for (const char* Name : {"a.png", "b.png", "c.png"})
        Files << WriteFile(Folder + QLatin1String(Name), PngBytes(600, 600));
    {
        // Scoped so this view is destroyed before the budget is restored.
        RichHtmlView Pictures;
        Pictures.resize(400, 300);
        for (const QString& File : Files)
            WriteHtmlToWeb(Pictures, QStringLiteral("<img src=\"%1\">").arg(File), true, true);
        Pictures.FlushWrites();
        Pictures.grab();

        const auto Shown = [&](const QString& File) {
            return Pictures.document()
                ->resource(QTextDocument::ImageResource, QUrl(File))
                .value<QImage>();
        };
        // The first picture at full size, the second cut down to a PictureThumbnailSide square,
        // and the third shown as the missing-picture sign.
        EXPECT_EQ(Shown(Files[0]).size(), QSize(600, 600));
        EXPECT_EQ(Shown(Files[1]).size(), QSize(PictureThumbnailSide, PictureThumbnailSide));
        EXPECT_TRUE(RichTextDocument::IsMissingPicture(Shown(Files[2])));
        EXPECT_LE(PictureMemoryInUse(), PictureMemoryBudget());

        // Emptying the view gives its share back.
        Pictures.Clear();
        EXPECT_EQ(PictureMemoryInUse(), Before);
    }
    SetPictureMemoryBudget(SavedBudget);
}
