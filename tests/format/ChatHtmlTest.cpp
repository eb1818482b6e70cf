/*
 * Checks the chat HTML builders against exact expected markup. TextToHtml is tested for escaping,
 * line breaks and linking. FormatChatEntry and FormatHistoryEntry are tested for their headers and
 * for bodies styled from a JSON font descriptor. The system, alert and notice lines and the image
 * tag are checked too. Expected strings are assembled from the Body and Anchor helpers, so each
 * case varies only the part under test. ImageHostTest sets the process-wide image host before its
 * test and clears it afterwards, so no other test sees it.
 */
#include "format/ChatHtml.h"

#include <gtest/gtest.h>

namespace {

// The date is placed verbatim at the end of every header, so any fixed text works here.
const QString Date = QStringLiteral("2024-03-01 09:30:00");

// Colour 255 has red in the lowest byte, which is why BoldRedPart expects #FF0000.
const QString BoldRedFont = QStringLiteral(
    R"({"name":"宋体","size":12,"color":255,"bold":true,"italic":false,"underline":false})");

// Expected body of an entry. The template's style ends with ";" and the font part starts with its
// own ";", so a real body contains ";;" before font-family.
QString Body(const QString& FontPart, const QString& Content)
{
    return QStringLiteral(
               R"(<DIV style="line-height:100%;padding-left:10px; padding-bottom:0px;padding-top:2px;)") +
           FontPart + QStringLiteral(R"("><span style="line-height:130%;">)") + Content +
           QStringLiteral("</span></DIV>");
}

const QString BoldRedPart = QStringLiteral(
    ";font-family:宋体;color:#FF0000;font-size:12pt;font-weight:bold;text-decoration:");

// SetImageHost changes state shared by the whole process. TearDown resets it to an empty host so
// later tests format as if none were set.
class ImageHostTest : public ::testing::Test
{
protected:
    void SetUp() override { SetImageHost(QStringLiteral("img.example.test")); }
    void TearDown() override { SetImageHost(QString()); }
};

TEST(ChatHtmlTest, TextToHtmlEscapesAndKeepsLineEnds)
{
    // These cases show the rules. Each space becomes its own &nbsp; with no collapsing. "&" is
    // escaped first, so "&lt;" becomes "&amp;lt;". A CR, an LF or a CRLF each end a line with
    // "&nbsp;<br>". The newline is kept after the break only when the input had an LF. Double
    // quotes are left as they are, and empty text gives empty HTML.
    const struct
    {
        const char* Text;
        const char* Html;
    } Cases[] = {
        {"a<b", "a&lt;b"},
        {"one two", "one&nbsp;two"},
        {"a  b", "a&nbsp;&nbsp;b"},
        {"x>y & z", "x&gt;y&nbsp;&amp;&nbsp;z"},
        {"&lt;", "&amp;lt;"},
        {"line1\r\nline2", "line1&nbsp;<br>\nline2"},
        // A line feed alone (what this platform's editors produce) breaks the line the same way.
        {"line1\nline2", "line1&nbsp;<br>\nline2"},
        {"a\rb", "a&nbsp;<br>b"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\"quoted\"", "\"quoted\""},
        {"", ""},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TextToHtml(QString::fromUtf8(Case.Text), false), QString::fromUtf8(Case.Html))
            << Case.Text;
        // Without an address, links change nothing.
        EXPECT_EQ(TextToHtml(QString::fromUtf8(Case.Text), true), QString::fromUtf8(Case.Html))
            << Case.Text;
    }
}

// Expected link markup: the address appears both as the href and, in a blue font, as the visible
// text, and it opens in a new target.
QString Anchor(const QString& Address)
{
    return QStringLiteral(R"(<a href=")") + Address +
           QStringLiteral(R"(" target="_blank"><font color="#0000ff">)") + Address +
           QStringLiteral("</font></a>");
}

TEST(ChatHtmlTest, TextToHtmlLinksHttpAddressesUpToTheNextSpace)
{
    const struct
    {
        const char* Text;
        QString Html;
    } Cases[] = {
        {"see http://a.test/p?x=1&y=2 now",
         QStringLiteral("see&nbsp;") + Anchor(QStringLiteral("http://a.test/p?x=1&amp;y=2")) +
             QStringLiteral("&nbsp;now")},
        {"http://a.test http://b.test", Anchor(QStringLiteral("http://a.test")) +
                                            QStringLiteral("&nbsp;") +
                                            Anchor(QStringLiteral("http://b.test"))},
        {"HTTP://A.test", Anchor(QStringLiteral("HTTP://A.test"))},
        {"go http://a.test\r\nnext", QStringLiteral("go&nbsp;") +
                                         Anchor(QStringLiteral("http://a.test")) +
                                         QStringLiteral("&nbsp;<br>\nnext")},
        {"go http://a.test\nnext", QStringLiteral("go&nbsp;") +
                                       Anchor(QStringLiteral("http://a.test")) +
                                       QStringLiteral("&nbsp;<br>\nnext")},
        {"https://a.test www.a.test", QStringLiteral("https://a.test&nbsp;www.a.test")},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TextToHtml(QString::fromUtf8(Case.Text), true), Case.Html) << Case.Text;
}

TEST(ChatHtmlTest, QuotationMarkInAnAddressCannotLeaveTheHref)
{
    // Quotation marks are percent-encoded as %22 inside the href, so the attribute cannot be
    // closed early. The visible text keeps them as typed.
    const QString Html = TextToHtml(QStringLiteral("http://a.test/\"onmouseover=\"x"), true);
    EXPECT_EQ(Html,
              QStringLiteral(R"(<a href="http://a.test/%22onmouseover=%22x" target="_blank">)"
                             R"(<font color="#0000ff">http://a.test/"onmouseover="x</font></a>)"));
}

// Types 1 to 4 get the bold bracketed header, each with its own colour, and type 2 also gets a
// label after the name. Unknown type 99 also gets the bold header, in black like type 3. Types 0,
// 5 and -1 get the plain header, which has wider padding and no brackets.
TEST(ChatHtmlTest, ChatHeaderFollowsTheSenderType)
{
    const QString Bold = QStringLiteral(
        R"(<DIV style="padding-bottom:0px; padding-left:5px; padding-top:6px;font-size:10pt;font-weight:bold;color:%1">【张三】%2&nbsp;&nbsp;)");
    const QString Plain = QStringLiteral(
        R"(<DIV style="padding-bottom:0px; padding-left:10px; padding-top:6px;font-size:10pt;color:#000000">张三&nbsp;&nbsp;)");
    const struct
    {
        int Type;
        QString Header;
    } Cases[] = {
        {1, Bold.arg(QStringLiteral("#B06704"), QString())},
        {2, Bold.arg(QStringLiteral("#0000ff"), QStringLiteral("专家"))},
        {3, Bold.arg(QStringLiteral("black"), QString())},
        {4, Bold.arg(QStringLiteral("#ff0000"), QString())},
        {99, Bold.arg(QStringLiteral("black"), QString())},
        {0, Plain},
        {5, Plain},
        {-1, Plain},
    };
    for (const auto& Case : Cases) {
        const QString Html = FormatChatEntry(Case.Type, true, QStringLiteral("张三"), BoldRedFont,
                                             QStringLiteral("hi"), Date);
        EXPECT_EQ(Html, Case.Header + Date + QStringLiteral("</DIV>") +
                            Body(BoldRedPart, QStringLiteral("hi")))
            << Case.Type;
    }
}

TEST(ChatHtmlTest, InstructionHeaderHoldsOnlyTheDate)
{
    // With type 0, false and an empty name, the header holds nothing but the two &nbsp; and the
    // date.
    const QString Html = FormatChatEntry(0, false, QString(), QString(), QStringLiteral("x"), Date);
    EXPECT_TRUE(Html.startsWith(QStringLiteral(
        R"(<DIV style="padding-bottom:0px; padding-left:10px; padding-top:6px;font-size:10pt;color:#000000">&nbsp;&nbsp;2024-03-01 09:30:00</DIV>)")))
        << Html.toStdString();
}

// Worked example: colour 3368601 is 0x336699, and its lowest byte, red 0x99, comes first, giving
// #996633. Bold adds a weight part before any style part. Underline fills the text-decoration
// value with " underline ". A descriptor that cannot be read still gives a style, with an empty
// family, black and 0pt.
TEST(ChatHtmlTest, BodyCarriesEveryStyleOfTheFont)
{
    const struct
    {
        QString FontJson;
        QString Part;
    } Cases[] = {
        {QStringLiteral(
             R"({"name":"Tahoma","size":9,"color":3368601,"bold":false,"italic":true,"underline":true})"),
         QStringLiteral(";font-family:Tahoma;color:#996633;font-size:9pt;font-style:italic;text-"
                        "decoration: underline ")},
        {QStringLiteral(
             R"({"name":"A","size":10,"color":0,"bold":true,"italic":true,"underline":false})"),
         QStringLiteral(";font-family:A;color:#000000;font-size:10pt;font-weight:bold;font-style:"
                        "italic;text-decoration:")},
        // An unreadable descriptor still gives a complete style, with size 0.
        {QStringLiteral("garbage"),
         QStringLiteral(";font-family:;color:#000000;font-size:0pt;text-decoration:")},
    };
    for (const auto& Case : Cases) {
        const QString Html =
            FormatHistoryEntry(QStringLiteral("n"), QStringLiteral("c"), Case.FontJson, Date);
        EXPECT_TRUE(Html.endsWith(Body(Case.Part, QStringLiteral("c")))) << Html.toStdString();
        // The font part starts with ";" after the template's own one.
        EXPECT_TRUE(Html.contains(QLatin1String("padding-top:2px;;font-family:")));
    }
}

TEST(ChatHtmlTest, HistoryEntryUsesThePlainHeader)
{
    // The history header uses 5px left padding, where the plain chat header uses 10px. It shows
    // the name without brackets.
    EXPECT_EQ(
        FormatHistoryEntry(QStringLiteral("李四"), QStringLiteral("c"), BoldRedFont, Date),
        QStringLiteral(
            R"(<DIV style="padding-bottom:0px; padding-left:5px; padding-top:6px;font-size:10pt;color:#000000">李四&nbsp;&nbsp;)") +
            Date + QStringLiteral("</DIV>") + Body(BoldRedPart, QStringLiteral("c")));
}

TEST_F(ImageHostTest, ChatEntryPlacesCleanedContentAsItIs)
{
    // The old-image token is rewritten before the cleaner; rewritten again here, cut at fixed
    // positions, it would reach into the markup the cleaner let through.
    const QString Content = QStringLiteral("<b>[img:</b>") + QString(40, u'x');
    // The content holds a partial old-image token wrapped in tags. Both builders must append it
    // exactly as given, in the standard body.
    EXPECT_TRUE(FormatChatEntry(1, false, QStringLiteral("n"), BoldRedFont, Content, Date)
                    .endsWith(Body(BoldRedPart, Content)));
    EXPECT_TRUE(FormatHistoryEntry(QStringLiteral("n"), Content, BoldRedFont, Date)
                    .endsWith(Body(BoldRedPart, Content)));
}

// In MakeImageTag, quotes, "&" and angle brackets in both the id and the src are turned into
// entities, so neither value can open a new attribute or tag.
TEST(ChatHtmlTest, PeerTextNeverLeavesTheAttributeItIsWrittenInto)
{
    // The picture list's names go into quoted attributes.
    EXPECT_EQ(
        MakeImageTag(QStringLiteral("a\" onload=\"x"), QStringLiteral("/w.gif?a=1&b=<2>")),
        QStringLiteral(R"(<img id="a&quot; onload=&quot;x" border="0" )"
                       R"(src="/w.gif?a=1&amp;b=&lt;2&gt;" onerror="this.src="errorimg.gif"">)"));

    // A font name that would end the declaration or the attribute reads as the default font.
    for (const char* Name : {"x;background:red", "Arial\\\"><img src=x>", "a:b", "a/*b*/"}) {
        // Names holding ";", a backslash, a quote, ">", ":" or comment markers give an empty
        // family. The size, colour and weight from the same descriptor are still applied.
        const QString Font = QStringLiteral(R"({"name":"%1","size":12,"color":255,"bold":true})")
                                 .arg(QString::fromUtf8(Name));
        EXPECT_TRUE(FormatChatEntry(0, false, QString(), Font, QStringLiteral("c"), Date)
                        .endsWith(Body(QStringLiteral(";font-family:;color:#FF0000;font-size:12pt;"
                                                      "font-weight:bold;text-decoration:"),
                                       QStringLiteral("c"))))
            << Name;
    }
    // Names made of CJK characters, letters, digits, spaces, "_" and "-" are kept and followed by
    // the ";" of the next declaration. The descriptor holds only a name here.
    for (const char* Name : {"宋体", "Microsoft YaHei", "Noto_Sans-CJK 2"})
        EXPECT_TRUE(FormatChatEntry(0, false, QString(),
                                    QStringLiteral(R"({"name":"%1"})").arg(QString::fromUtf8(Name)),
                                    QStringLiteral("c"), Date)
                        .contains(QStringLiteral(";font-family:") + QString::fromUtf8(Name) + u';'))
            << Name;
}

TEST(ChatHtmlTest, SystemLinePutsTheTitleWhereTheMarkerWas)
{
    // The title and the text are joined by two &nbsp; inside a fixed red block.
    EXPECT_EQ(
        FormatSystemLine(QStringLiteral("【系统消息】"), QStringLiteral("王五进来了！")),
        QStringLiteral(
            R"(<DIV style="padding:10px;font-size:14px;color:#ff0000">【系统消息】&nbsp;&nbsp;王五进来了！</DIV>)"));
    // A marker typed into the text is replaced as well.
    EXPECT_EQ(
        FormatSystemLine(QStringLiteral("T"), QStringLiteral("a(*#?$*)b")),
        QStringLiteral(
            R"(<DIV style="padding:10px;font-size:14px;color:#ff0000">T&nbsp;&nbsp;aTb</DIV>)"));
}

TEST(ChatHtmlTest, AlertLine)
{
    EXPECT_EQ(
        FormatAlertLine(QStringLiteral("你已被请出房间")),
        QStringLiteral(
            R"(<DIV style="padding-bottom:2px; padding-top:2px;font-size:11pt;color:#ff0000">你已被请出房间</DIV>)"));
}

// A notice escapes and links its text like TextToHtml with links on. The font here has no bold or
// italic, so the style has only family, colour, size and an empty decoration. The entry and body
// forms differ only in line height and padding, and both end with " </DIV>".
TEST(ChatHtmlTest, NoticesEscapeTheirTextAndLinkAddresses)
{
    TChatFont Font;
    Font.Name = QStringLiteral("黑体");
    Font.Size = 11;
    Font.Color = 255;
    const QString Text = QStringLiteral("a<b http://x.test");
    const QString Content =
        QStringLiteral("a&lt;b&nbsp;") + Anchor(QStringLiteral("http://x.test"));
    const QString FontPart =
        QStringLiteral(";font-family:黑体;color:#FF0000;font-size:11pt;text-decoration:");

    EXPECT_EQ(FormatNoticeEntry(Text, Font),
              QStringLiteral(R"(<DIV style="line-height:20px;padding:5px 5px 5px 5px;)") +
                  FontPart + QStringLiteral("\">") + Content + QStringLiteral(" </DIV>"));
    EXPECT_EQ(FormatNoticeBody(Text, Font),
              QStringLiteral(R"(<DIV style="line-height:150%;padding:5px 0px 5px 5px;)") +
                  FontPart + QStringLiteral("\">") + Content + QStringLiteral(" </DIV>"));
}

TEST(ChatHtmlTest, ImageTagIsWrittenExactly)
{
    EXPECT_EQ(
        MakeImageTag(QStringLiteral("0cc1"), QStringLiteral("http://w.test/0cc1.jpg")),
        QStringLiteral(
            R"(<img id="0cc1" border="0" src="http://w.test/0cc1.jpg" onerror="this.src="errorimg.gif"">)"));
}

} // namespace
