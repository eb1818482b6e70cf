/*
 * Checks the text-side helpers that prepare HTML for the rich-text view: style rewriting that
 * turns padding into margin, the same rewriting applied only to block elements inside markup, and
 * decoding of raw page bytes. Each test feeds a literal input and compares the whole output
 * string, so property order and separators in the expected values are part of the contract.
 */
#include "platform/htmlview/RichTextHtml.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

TEST(RichTextHtmlTest, PaddingBecomesMargin)
{
    // Each case pairs an inline style with its rewritten form. Padding properties are removed,
    // other properties keep their order, and margin-top, right, bottom and left are appended in
    // that order. Sides that were never set are left out, as in the padding-bottom/left/top case
    // with no margin-right.
    const struct
    {
        const char* Style;
        const char* Expected;
    } Cases[] = {
        {"padding:10px;font-size:14px;color:#ff0000",
         "font-size:14px;color:#ff0000;margin-top:10px;margin-right:10px;margin-bottom:10px;"
         "margin-left:10px"},
        {"line-height:150%;padding:5px 0px 5px 5px;color:#000",
         "line-height:150%;color:#000;margin-top:5px;margin-right:0px;margin-bottom:5px;"
         "margin-left:5px"},
        {"padding:1px 2px", "margin-top:1px;margin-right:2px;margin-bottom:1px;margin-left:2px"},
        {"padding:1px 2px 3px",
         "margin-top:1px;margin-right:2px;margin-bottom:3px;margin-left:2px"},
        {"padding-bottom:0px; padding-left:5px; padding-top:6px;font-size:10pt",
         "font-size:10pt;margin-top:6px;margin-bottom:0px;margin-left:5px"},
        // Margin and padding both: the space is their sum.
        {"margin-left:4px;padding-left:6px", "margin-left:10px"},
        {"margin:2;padding:3pt",
         "margin-top:6px;margin-right:6px;margin-bottom:6px;margin-left:6px"},
        // A unit that cannot be added keeps the margin.
        {"margin-top:1em;padding-top:5px", "margin-top:1em"},
        {"color:red", "color:red"},
        // A size of 0 gives way to the default size.
        {"font-family:;color:#000000;font-size:0pt;text-decoration:",
         "font-family:;color:#000000;text-decoration:"},
    };
    // Streaming the input style names the failing case in the gtest output.
    for (const auto& Case : Cases)
        EXPECT_EQ(AdaptStyleForRichText(QString::fromUtf8(Case.Style), true),
                  QString::fromUtf8(Case.Expected))
            << Case.Style;
}

TEST(RichTextHtmlTest, OnlyBlockPaddingBecomesMargin)
{
    // The DIV and p paddings turn into margins but the span's stays. A single-quoted attribute
    // comes back double-quoted, and the trailing semicolon is dropped.
    EXPECT_EQ(
        AdaptHtmlForRichText(QStringLiteral(
            "<DIV style=\"padding-top:2px;\"><span style=\"padding:3px\">t</span></DIV><p "
            "style='padding-left:1px'>u</p>")),
        QStringLiteral("<DIV style=\"margin-top:2px\"><span style=\"padding:3px\">t</span></DIV>"
                       "<p style=\"margin-left:1px\">u</p>"));
}

// The order tried is byte-order mark, then valid UTF-8, then a GB18030 fallback. A charset
// declared in a meta tag is honoured even though the bytes are not UTF-8.
TEST(RichTextHtmlTest, PagesAreDecodedByTheirMarksThenUtf8ThenGb18030)
{
    const QString Text = QStringLiteral("<p>课堂公告</p>");
    QStringEncoder Gb("GB18030");
    ASSERT_TRUE(Gb.isValid());
    const QByteArray GbBytes = Gb.encode(Text);

    EXPECT_EQ(DecodeHtmlPage("\xEF\xBB\xBF" + Text.toUtf8()), Text);
    EXPECT_EQ(DecodeHtmlPage(Text.toUtf8()), Text);
    EXPECT_EQ(DecodeHtmlPage(GbBytes), Text);
    const QByteArray Declared =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">" + GbBytes;
    // endsWith because the decoded meta tag precedes the paragraph.
    EXPECT_TRUE(DecodeHtmlPage(Declared).endsWith(Text));
}

} // namespace
