/*
 * Checks the tag scanner and the attribute editor. ScanHtmlTags turns an HTML string into THtmlTag
 * records, each with a lowercased Name, an EndTag flag, the End offset, and attributes whose Value
 * has its entities decoded. SetHtmlAttribute takes one such record together with the string it
 * came from and returns a copy in which one attribute is rewritten or added. The inputs mix
 * MakeImageTag output, all three quoting styles, entities, a comment and a stray '<', and every
 * result is compared exactly.
 */
#include "format/HtmlTags.h"
#include "format/ChatHtml.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlTagsTest, ReadsThePictureElementEveryClientWrites)
{
    // Its onerror holds unescaped quotation marks; id and src must still be read right, and
    // the tag must end where the browser ends it.
    const QString Html = QStringLiteral("a") +
                         MakeImageTag(QStringLiteral("0cc1"), QStringLiteral("/w.gif")) +
                         QStringLiteral("<b>b</b>");
    const QList<THtmlTag> Tags = ScanHtmlTags(Html);
    // The plain text "a" and "b" make no tags, so the three are the img, the <b> and the </b>.
    ASSERT_EQ(Tags.size(), 3);
    EXPECT_EQ(Tags[0].Name, QStringLiteral("img"));
    ASSERT_TRUE(Tags[0].Find(QStringLiteral("id")));
    EXPECT_EQ(Tags[0].Find(QStringLiteral("id"))->Value, QStringLiteral("0cc1"));
    EXPECT_EQ(Tags[0].Find(QStringLiteral("src"))->Value, QStringLiteral("/w.gif"));
    // End is the offset just past the img's closing '>', so the three characters there are the
    // following <b>.
    EXPECT_EQ(Html.mid(Tags[0].End, 3), QStringLiteral("<b>"));
    EXPECT_EQ(Tags[1].Name, QStringLiteral("b"));
    EXPECT_TRUE(Tags[2].EndTag);
}

TEST(HtmlTagsTest, AttributeForms)
{
    const QList<THtmlTag> Tags = ScanHtmlTags(QStringLiteral(
        "<!-- <img id=x> --><A HREF='a.html' target=_blank data-x=\"&quot;q&amp;\" hidden>< b>"));
    ASSERT_EQ(Tags.size(), 1); // the comment and "< b" are no tags
    const THtmlTag& A = Tags[0];
    EXPECT_EQ(A.Name, QStringLiteral("a"));
    EXPECT_EQ(A.Find(QStringLiteral("href"))->Value, QStringLiteral("a.html"));
    EXPECT_EQ(A.Find(QStringLiteral("target"))->Value, QStringLiteral("_blank"));
    EXPECT_EQ(A.Find(QStringLiteral("data-x"))->Value, QStringLiteral("\"q&"));
    ASSERT_TRUE(A.Find(QStringLiteral("hidden")));
    // A ValueBegin of -1 marks an attribute written with no '=' at all, as opposed to one with an
    // empty value.
    EXPECT_EQ(A.Find(QStringLiteral("hidden"))->ValueBegin, -1);
}

TEST(HtmlTagsTest, SetsOrAddsOneAttributeInPlace)
{
    const QString Html = QStringLiteral("x<img id=\"p\" src='old.gif' width=5>y");
    // The tag is scanned once and reused for each call below: Html is const, and each call returns
    // a new string with only its own change.
    const THtmlTag Tag = ScanHtmlTags(Html).first();
    // The old single-quoted value is replaced by a double-quoted one with '"' written as &quot;,
    // and the rest of the tag stays as it was.
    EXPECT_EQ(
        SetHtmlAttribute(Html, Tag, QStringLiteral("src"), QStringLiteral("http://h/a\"b.jpg")),
        QStringLiteral("x<img id=\"p\" src=\"http://h/a&quot;b.jpg\" width=5>y"));
    EXPECT_EQ(SetHtmlAttribute(Html, Tag, QStringLiteral("width"), QStringLiteral("85")),
              QStringLiteral("x<img id=\"p\" src='old.gif' width=\"85\">y"));
    // An attribute the tag lacks is appended just before the '>' as name="value".
    EXPECT_EQ(SetHtmlAttribute(Html, Tag, QStringLiteral("height"), QStringLiteral("80")),
              QStringLiteral("x<img id=\"p\" src='old.gif' width=5 height=\"80\">y"));
}

} // namespace
