/*
 * Tests CleanReceivedHtml against a policy that lists the allowed picture roots and a character
 * limit. Markup the client's own formatters write must come back unchanged, while elements,
 * attributes, styles, links and pictures outside the allowed set are dropped or escaped. Other
 * tests cover length bounds on style values, picture limits with the count returned through an out
 * parameter, idempotence on random input, a cap on nesting depth, cutting long content with
 * ContentCutMarker(), and the helpers IsSafeFontName and IsUrlBelowRoot. Most tests share the
 * Policy constant, and any test that needs other limits copies and adjusts it.
 */
#include "format/ReceivedHtml.h"
#include "format/ChatHtml.h"
#include "format/HtmlTags.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Pictures are kept only below this one root. The cut cases further down show that the limit
// counts the characters of markup as well as of text.
const TReceivedHtmlPolicy Policy{.ImageRoots = {QStringLiteral("http://pics.example.test/chat/")},
                                 .MaxChars = 64 * 1024};

TEST(ReceivedHtmlTest, WhatTheClientsWriteComesThroughUnchanged)
{
    const TChatFont Font{QStringLiteral("微软雅黑"), 11, 3368601, true, false, true};
    // Mixes a URL with a query, a CRLF line break, quotes, an ampersand, angle brackets, a face
    // token and an image token, so every formatter below has to escape or convert something.
    const QString Typed = QStringLiteral(
        "看 http://www.example.test/a?b=1&c=<2> 这里\r\n第二行 \"引号\" & 'x' a<b>c [face:01.gif] "
        "[img:0123456789abcdef0123456789abcdef]");
    // The output of both TextToHtml modes, both notice formatters, a picture below the policy root
    // and the basic formatting tags; the cleaner has to treat all of it as already clean.
    const QString Sent[] = {
        TextToHtml(Typed, true),
        TextToHtml(Typed, false),
        FormatNoticeEntry(Typed, Font),
        FormatNoticeBody(Typed, Font),
        QStringLiteral(R"(<img src="http://pics.example.test/chat/a.jpg" id="a1" border="0">)"),
        QStringLiteral("<b>粗</b><i>斜</i><u>下</u><p align=\"center\">段</p><span style=\"color:"
                       "#ff0000;font-size:10pt\">红</span><br>"),
    };
    // Cleaning must give back exactly the same string, so even attribute order and quoting must
    // survive untouched.
    for (const QString& Html : Sent)
        EXPECT_EQ(CleanReceivedHtml(Html, Policy), Html) << Html.toStdString();
}

TEST(ReceivedHtmlTest, HostileMarkupIsRemoved)
{
    // Each case pairs an input with the exact output expected, so the attributes and tag case that
    // are kept count as much as what is removed.
    const struct
    {
        QString Html;
        QString Clean;
    } Cases[] = {
        // Pictures that would read a device, a local file or a huge inline picture.
        {QStringLiteral(R"(a<img src="/dev/zero">b)"), QStringLiteral("ab")},
        {QStringLiteral(R"(<img src=/tmp/fifo>)"), QString()},
        {QStringLiteral(R"(<img src="file:///etc/passwd">)"), QString()},
        {QStringLiteral(R"(<img src="data:image/png;base64,AAAA">)"), QString()},
        {QStringLiteral(R"(<img src="http://elsewhere.test/chat/a.jpg">)"), QString()},
        {QStringLiteral(R"(<img src="http://pics.example.test/chat/../admin/a.jpg">)"), QString()},
        {QStringLiteral(R"(<img src="http://pics.example.test/chat/a.jpg" onerror="x" )"
                        R"(width="99999" height="20">)"),
         QStringLiteral(R"(<img src="http://pics.example.test/chat/a.jpg" height="20">)")},
        // Links open only web addresses.
        {QStringLiteral(R"~(<a href="javascript:alert(1)">x</a>)~"), QStringLiteral("<a>x</a>")},
        {QStringLiteral(R"(<a href="file:///etc/passwd" target="_self">x</a>)"),
         QStringLiteral("<a>x</a>")},
        {QStringLiteral(R"(<a href=" data:text/html,x">x</a>)"), QStringLiteral("<a>x</a>")},
        // Scripts and style sheets go with their text; unknown elements leave their text.
        {QStringLiteral("<script>alert(1)</script>ok"), QStringLiteral("ok")},
        {QStringLiteral("<STYLE>*{color:red}</style>ok"), QStringLiteral("ok")},
        {QStringLiteral("<iframe src=\"http://x.test\">in</iframe>ok"), QStringLiteral("ok")},
        {QStringLiteral("<table><tr><td>cell</td></tr></table><h1>big</h1>"),
         QStringLiteral("cellbig")},
        {QStringLiteral("<!-- note -->x<!doctype html><?xml?>"), QStringLiteral("x")},
        // Style keeps the fixed set of properties with plain values.
        {QStringLiteral(R"(<div onclick="x" style="color:red;background:url(file:///etc/passwd);)"
                        R"(margin-top:-40px;-qt-user-state:1;font-family:x\"y">t</div>)"),
         QStringLiteral(R"(<div style="color:red">t</div>)")},
        {QStringLiteral(R"~(<div style="background-image:url(/dev/zero)">x</div>)~"),
         QStringLiteral("<div>x</div>")},
        {QStringLiteral(R"(<span style="font-size:500pt">big</span>)"),
         QStringLiteral("<span>big</span>")},
        {QStringLiteral(R"(<font face="x;y" color="red" size="9" onmouseover="z">t</font>)"),
         QStringLiteral(R"(<font color="red">t</font>)")},
        // Content cannot end the entry it is placed in and pass for a header or a system line.
        {QStringLiteral(R"(hi</span></DIV><DIV style="color:#ff0000">【系统消息】)"),
         QStringLiteral(R"(hi<DIV style="color:#ff0000">【系统消息】</DIV>)")},
        {QStringLiteral("<b><i>x</b>y</i>"), QStringLiteral("<b><i>x</i></b>y")},
        // Text that is not markup is escaped.
        {QStringLiteral("1 < 2 > 0"), QStringLiteral("1 &lt; 2 &gt; 0")},
        {QStringLiteral("<img src=\"http://pics.example.test/chat/a.jpg\" id=\"a\" \"><b>\">"),
         QStringLiteral(R"(<img src="http://pics.example.test/chat/a.jpg" id="a"><b>"&gt;</b>)")},
    };
    // An exact comparison. In the picture case, src and height="20" stay while onerror and
    // width="99999" go. In the entry-closing case, the stray </span></DIV> are dropped and the
    // unclosed DIV gets a closing tag.
    for (const auto& Case : Cases)
        EXPECT_EQ(CleanReceivedHtml(Case.Html, Policy), Case.Clean) << Case.Html.toStdString();
}

// Each style string is wrapped in a div. A value that is kept must come back unchanged; any value
// out of bounds removes the whole style attribute and leaves only "<div>x</div>".
TEST(ReceivedHtmlTest, EveryLengthIsBounded)
{
    const struct
    {
        const char* Style;
        // font-size 72pt is kept and 73pt is not, and padding 5px is kept while 101px is not. Four
        // padding values pass and five fail. "line-height:2" passes but "line-height:100" fails.
        // "0000000000001px" fails although it equals 1px, so how a number is written matters as
        // well as its value.
        bool Kept;
    } Cases[] = {
        // What the templates write.
        {"padding:5px 5px 5px 5px", true},
        {"padding:5px 0px 5px 5px", true},
        {"line-height:20px", true},
        {"line-height:130%", true},
        {"margin:0 auto", true},
        {"font-size:72pt", true},
        {"font-size:14px", true},
        {"font-size:large", true},
        // Spacing that pushes every later entry out of sight, or a giant font.
        {"margin-top:99999px", false},
        {"padding-bottom:101px", false},
        {"margin-left:51%", false},
        {"padding:1px 1px 1px 1px 1px", false},
        {"margin:1px 99999px", false},
        {"margin:10cm", false},
        {"line-height:99999%", false},
        {"line-height:100", false},
        {"line-height:2", true},
        {"font-size:73pt", false},
        {"font-size:900pt", false},
        {"font-size:1e9px", false},
        {"font-size:0000000000001px", false},
    };
    for (const auto& Case : Cases) {
        const QString Html =
            QStringLiteral(R"(<div style="%1">x</div>)").arg(QString::fromUtf8(Case.Style));
        EXPECT_EQ(CleanReceivedHtml(Html, Policy),
                  Case.Kept ? Html : QStringLiteral("<div>x</div>"))
            << Case.Style;
    }
}

// Checks that picture addresses lose their query and fragment and that a policy limit caps how
// many pictures are kept.
TEST(ReceivedHtmlTest, PicturesLoseQueryAndFragmentAndAreCounted)
{
    const QString Big = QStringLiteral(R"(<img src="http://pics.example.test/chat/big.png">)");
    QString Many;
    // Ten pictures of the same path with queries ?0 to ?9, then one more with a fragment.
    for (int I = 0; I < 10; ++I)
        Many += QStringLiteral(R"(<img src="http://pics.example.test/chat/big.png?%1">)").arg(I);
    Many += QStringLiteral(R"(<img src="http://pics.example.test/chat/big.png#f">)");
    // A copy, so the shared Policy keeps its defaults for the other tests.
    TReceivedHtmlPolicy Few = Policy;
    Few.MaxPictures = 3;
    // Starts at -1 so the assertions prove that the call wrote the count.
    int Kept = -1;
    // With MaxPictures 3, the first three pictures survive, each stripped down to the bare Big
    // address, and the other eight are dropped.
    EXPECT_EQ(CleanReceivedHtml(Many, Few, &Kept), Big + Big + Big);
    EXPECT_EQ(Kept, 3);
    Few.MaxPictures = 0;
    // With MaxPictures 0, every picture is dropped while the trailing text stays, and the reported
    // count is 0.
    EXPECT_EQ(CleanReceivedHtml(Many + QStringLiteral("x"), Few, &Kept), QStringLiteral("x"));
    EXPECT_EQ(Kept, 0);
}

TEST(ReceivedHtmlTest, MixedUpMarkupCleansToAFixedPointWithoutActiveContent)
{
    // Random mixtures of the pieces hostile content is made of: whatever comes out is clean
    // already (a second pass changes nothing) and holds nothing that could run or read.
    const QStringList Pieces = {QStringLiteral("<div style=\"color:red;padding:1px\">"),
                                QStringLiteral("</div>"),
                                QStringLiteral("<span>"),
                                QStringLiteral("</SPAN>"),
                                QStringLiteral("<b>"),
                                QStringLiteral("</i>"),
                                QStringLiteral("<a href='http://x.test/?a=1&b=\"2\"'>"),
                                QStringLiteral("</a>"),
                                QStringLiteral("<img src=javascript:alert(1)>"),
                                QStringLiteral("<script>"),
                                QStringLiteral("</script>"),
                                QStringLiteral("<!--"),
                                QStringLiteral("-->"),
                                QStringLiteral("<"),
                                QStringLiteral(">"),
                                QStringLiteral("\""),
                                QStringLiteral("'"),
                                QStringLiteral("&amp;"),
                                QStringLiteral("&"),
                                QStringLiteral("文字"),
                                QStringLiteral(" onerror=x "),
                                QStringLiteral("<font face=\"a;b\" color=#fff>"),
                                QStringLiteral("<p align=center>"),
                                QStringLiteral("<br/>"),
                                QStringLiteral("file:"),
                                QStringLiteral("<style>"),
                                QStringLiteral("<a href=\"file:///etc/passwd\">")};
    // No image roots and MaxChars 0. This test checks only idempotence and the tag and attribute
    // rules below, not which pictures survive.
    const TReceivedHtmlPolicy Unlimited{.ImageRoots = {}, .MaxChars = 0};
    const QStringList Allowed = {
        QStringLiteral("div"), QStringLiteral("span"), QStringLiteral("b"),
        QStringLiteral("i"),   QStringLiteral("a"),    QStringLiteral("font"),
        QStringLiteral("p"),   QStringLiteral("br"),   QStringLiteral("img")};
    // A fixed seed, so any failing input can be reproduced.
    QRandomGenerator Random(20261216);
    for (int Round = 0; Round < 3000; ++Round) {
        QString Html;
        for (int I = Random.bounded(1, 12); I > 0; --I)
            Html += Pieces[Random.bounded(int(Pieces.size()))];
        const QString Clean = CleanReceivedHtml(Html, Unlimited);
        // A second pass must change nothing; otherwise the first pass left something it would
        // still rewrite.
        ASSERT_EQ(CleanReceivedHtml(Clean, Unlimited), Clean) << Html.toStdString();
        // Every tag in the result must use an allowed name, carry no attribute starting with "on",
        // and have its href or src begin with "http", which admits https as well.
        for (const THtmlTag& Tag : ScanHtmlTags(Clean)) {
            ASSERT_TRUE(Allowed.contains(Tag.Name)) << Clean.toStdString();
            for (const THtmlAttribute& Attr : Tag.Attributes) {
                ASSERT_FALSE(Attr.Name.startsWith(QLatin1String("on"))) << Clean.toStdString();
                if (Attr.Name == QLatin1String("href") || Attr.Name == QLatin1String("src")) {
                    ASSERT_TRUE(Attr.Value.startsWith(QLatin1String("http")))
                        << Clean.toStdString();
                }
            }
        }
    }
}

TEST(ReceivedHtmlTest, NestingIsBoundedAndEverythingIsClosed)
{
    // 1000 unclosed divs around one character of text.
    const QString Deep = QStringLiteral("<div>").repeated(1000) + u'x';
    const QString Clean = CleanReceivedHtml(Deep, Policy);
    // Exactly 64 divs are opened and 64 closed, so depth is capped at 64 and the open elements are
    // closed at the end.
    EXPECT_EQ(Clean.count(QStringLiteral("<div>")), 64);
    EXPECT_EQ(Clean.count(QStringLiteral("</div>")), 64);
}

TEST(ReceivedHtmlTest, LongContentIsCutWithAMarker)
{
    // A 20-character limit makes the cut points easy to count by hand.
    const TReceivedHtmlPolicy Small{.ImageRoots = {}, .MaxChars = 20};
    const struct
    {
        QString Html;
        QString Clean;
    } Cases[] = {
        {QString(30, u'x'), QString(20, u'x') + ContentCutMarker()},
        // Never inside a tag or an entity; what was open is closed before the marker.
        {QStringLiteral("<b>0123456789<i style=\"color:red\">"),
         QStringLiteral("<b>0123456789</b>") + ContentCutMarker()},
        {QStringLiteral("0123456789abcdef&nbsp;&nbsp;"),
         QStringLiteral("0123456789abcdef") + ContentCutMarker()},
        {QString(20, u'x'), QString(20, u'x')},
    };
    // 30 x's become 20 x's plus the marker. A tag that would cross the limit is dropped whole, and
    // the open <b> is closed before the marker. After 16 characters, the first &nbsp; would reach
    // 22, so it is dropped rather than split. Exactly 20 characters fit and get no marker.
    for (const auto& Case : Cases)
        EXPECT_EQ(CleanReceivedHtml(Case.Html, Small), Case.Clean) << Case.Html.toStdString();

    // A 200 MB inline picture costs no more than the limit.
    const QString Huge = QStringLiteral("<img src=\"data:image/png;base64,") +
                         QString(200 * 1024 * 1024, u'A') + QStringLiteral("\">");
    // The data picture is dropped, and nothing else is left before the cut, so the output is the
    // marker alone.
    EXPECT_EQ(CleanReceivedHtml(Huge, Policy), ContentCutMarker());
}

TEST(ReceivedHtmlTest, FontNamesAndImageRoots)
{
    // Accepted names: the empty name, CJK text, spaces, underscores, hyphens and digits.
    for (const char* Name : {"", "宋体", "Microsoft YaHei", "Noto_Sans-CJK 2"})
        EXPECT_TRUE(IsSafeFontName(QString::fromUtf8(Name))) << Name;
    // Each of these punctuation characters makes a name unsafe on its own.
    for (const char* Name : {"a;b", "a\"b", "a:b", "a'b", "a<b", "a\\b", "a(b)"})
        EXPECT_FALSE(IsSafeFontName(QString::fromUtf8(Name))) << Name;
    // 65 characters are rejected, so the length bound is at most 64.
    EXPECT_FALSE(IsSafeFontName(QString(65, u'a')));

    // A root with an explicit port, so that port matching can be tested.
    const QString Root = QStringLiteral("http://pics.example.test:8080/chat/");
    const struct
    {
        const char* Url;
        bool Below;
    } Cases[] = {
        {"http://pics.example.test:8080/chat/a.jpg", true},
        {"http://PICS.example.test:8080/chat/sub/a.jpg", true},
        {"http://pics.example.test:8080/chat/", false},
        {"http://pics.example.test/chat/a.jpg", false},
        {"https://pics.example.test:8080/chat/a.jpg", false},
        {"http://pics.example.test:8080/chat/../etc/a.jpg", false},
        {"http://pics.example.test:8080/chatroom/a.jpg", false},
        {"file:///chat/a.jpg", false},
    };
    // The host is compared case-insensitively and subfolders count as below. The root itself, a
    // different port or scheme, a ".." segment, and a sibling path such as "chatroom" that merely
    // shares the prefix are all rejected.
    for (const auto& Case : Cases)
        EXPECT_EQ(IsUrlBelowRoot(QUrl(QString::fromUtf8(Case.Url)), Root), Case.Below) << Case.Url;
    // An empty root accepts nothing.
    EXPECT_FALSE(IsUrlBelowRoot(QUrl(QStringLiteral("http://a.test/x")), QString()));
}

} // namespace
