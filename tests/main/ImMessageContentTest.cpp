/*
 * Checks PrepareImMessageContent, which turns a received message's text and its JSON picture list
 * into two strings. In Shown, each listed picture token becomes an img tag whose source is the
 * local waiting picture. In Stored, the same tag points at the picture's web address, made of the
 * image root, the name and the extension from the list. The tests also cover a missing or
 * unparsable list, hostile markup that must be removed before either string is built, and the
 * length cut with its marker.
 */
#include "ui/main/logic/ImMessageContent.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "format/ReceivedHtml.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Two 32-character picture names, one in capitals with digits and one in lowercase, so the match
// between a token and its list entry is checked for both cases.
const QString Upper = QStringLiteral("AB12") + QString(28, u'C');
const QString Lower = QStringLiteral("ff00") + QString(28, u'e');

} // namespace

// The list gives the first picture a .jpg name and the second a .png name, so each Stored address
// must take the extension of its own entry rather than a shared one.
TEST(ImMessageContentTest, PicturesWaitOnScreenButAreStoredAtTheirWebAddress)
{
    const QString Content =
        QStringLiteral("a") + MakeImageToken(Upper) + QStringLiteral("b") + MakeImageToken(Lower);
    const auto Result = PrepareImMessageContent(
        Content,
        QStringLiteral(R"({"imagelist":[{"filename":"%1.jpg"},{"filename":"%2.png"}]})")
            .arg(Upper, Lower),
        QStringLiteral("/x/wait.gif"), QStringLiteral("http://img.test/"), TContentLimits{});
    // The waiting picture is passed as a local path, and the expected source is its file URL from
    // QUrl::fromLocalFile, not the bare path.
    const QString Wait = QUrl::fromLocalFile(QStringLiteral("/x/wait.gif")).toString();
    EXPECT_EQ(Result.Shown, QStringLiteral("a") + MakeImageTag(Upper, Wait) + QStringLiteral("b") +
                                MakeImageTag(Lower, Wait));
    EXPECT_EQ(Result.Stored, QStringLiteral("a") +
                                 MakeImageTag(Upper, QStringLiteral("http://img.test/") + Upper +
                                                         QStringLiteral(".jpg")) +
                                 QStringLiteral("b") +
                                 MakeImageTag(Lower, QStringLiteral("http://img.test/") + Lower +
                                                         QStringLiteral(".png")));
}

TEST(ImMessageContentTest, MissingOrBrokenPictureListLeavesTheText)
{
    // An empty list and one that fails to parse must both leave the token as plain text, and Shown
    // and Stored must then be equal.
    for (const QString& ImgData : {QString(), QStringLiteral("{broken")}) {
        const auto Result =
            PrepareImMessageContent(QStringLiteral("hi [img:x]"), ImgData, QStringLiteral("/w.gif"),
                                    QStringLiteral("http://i/"), TContentLimits{});
        EXPECT_EQ(Result.Shown, QStringLiteral("hi [img:x]"));
        EXPECT_EQ(Result.Stored, Result.Shown);
    }
}

TEST(ImMessageContentTest, HostileContentIsCleanedAndCutBeforeShownOrStored)
{
    // Holds an image with a local source, a link to a local file, closing tags with no opening, a
    // script and a token. The expected result keeps only the bare a element with its text and the
    // token: the href, the img, the stray closers and the whole script with its body all go.
    const QString Content = QStringLiteral(
        R"(<img src="/dev/zero"><a href="file:///etc/passwd">hi</a></span></DIV><script>x</script>)"
        R"([img:ab12])");
    const auto Result = PrepareImMessageContent(
        Content, QStringLiteral(R"({"imagelist":[{"filename":"ab12.jpg\" onload=\"x"}]})"),
        QStringLiteral("/w.gif"), QStringLiteral("http://img.test/"), TContentLimits{});
    // A listed name that is no stored picture name is not taken at all.
    EXPECT_EQ(Result.Shown, QStringLiteral("<a>hi</a>[img:ab12]"));
    EXPECT_EQ(Result.Stored, Result.Shown);

    // 100 characters against MaxMessageChars of 40: the first 40 are kept and the cut marker is
    // appended after them, so the result is longer than the limit by exactly the marker.
    const auto Long = PrepareImMessageContent(
        QString(100, u'x'), QString(), QStringLiteral("/w.gif"), QStringLiteral("http://img.test/"),
        TContentLimits{.MaxMessageChars = 40});
    EXPECT_EQ(Long.Shown, QString(40, u'x') + ContentCutMarker());
    EXPECT_EQ(Long.Stored, Long.Shown);
}
