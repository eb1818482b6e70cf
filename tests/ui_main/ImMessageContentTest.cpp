/*
 * Tests PrepareImMessageContent, which turns message text containing picture tokens into two HTML
 * forms. In Shown, each picture points at a local wait image; in Stored, it points at the base web
 * address plus the file name from a JSON picture list. It also checks that hostile markup is
 * cleaned and that long text is cut at a limit with a marker.
 */
#include "ui/main/ImMessageContent.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "format/ReceivedHtml.h"

#include <QUrl>
#include <gtest/gtest.h>

TEST(ImMessageContentTest, PicturesWaitOnScreenButAreStoredAtTheirWebAddress)
{
    const QString Content = QStringLiteral("a") + MakeImageToken(QStringLiteral("Ab12")) +
                            QStringLiteral("b") + MakeImageToken(QStringLiteral("ff00"));
    // Token "Ab12" matches the list entry "AB12.jpg" despite the case difference, and both forms
    // use the list's spelling "AB12".
    const auto Result = PrepareImMessageContent(
        Content,
        QStringLiteral(R"({"imagelist":[{"filename":"AB12.jpg"},{"filename":"ff00.png"}]})"),
        QStringLiteral("/x/wait.gif"), QStringLiteral("http://img.test/"), 64 * 1024);
    // The wait image is referred to by its local path turned into a file URL.
    const QString Wait = QUrl::fromLocalFile(QStringLiteral("/x/wait.gif")).toString();
    EXPECT_EQ(Result.Shown, QStringLiteral("a") + MakeImageTag(QStringLiteral("AB12"), Wait) +
                                QStringLiteral("b") + MakeImageTag(QStringLiteral("ff00"), Wait));
    EXPECT_EQ(Result.Stored,
              QStringLiteral("a") +
                  MakeImageTag(QStringLiteral("AB12"), QStringLiteral("http://img.test/AB12.jpg")) +
                  QStringLiteral("b") +
                  MakeImageTag(QStringLiteral("ff00"), QStringLiteral("http://img.test/ff00.png")));
}

TEST(ImMessageContentTest, MissingOrBrokenPictureListLeavesTheText)
{
    // A null list and invalid JSON both leave the token unresolved.
    for (const QString& ImgData : {QString(), QStringLiteral("{broken")}) {
        const auto Result =
            PrepareImMessageContent(QStringLiteral("hi [img:x]"), ImgData, QStringLiteral("/w.gif"),
                                    QStringLiteral("http://i/"), 64 * 1024);
        EXPECT_EQ(Result.Shown, QStringLiteral("hi [img:x]"));
        EXPECT_EQ(Result.Stored, Result.Shown);
    }
}

TEST(ImMessageContentTest, HostileContentIsCleanedAndCutBeforeShownOrStored)
{
    const QString Content = QStringLiteral(
        R"(<img src="/dev/zero"><a href="file:///etc/passwd">hi</a></span></DIV><script>x</script>)"
        R"([img:ab12])");
    const auto Result = PrepareImMessageContent(
        Content, QStringLiteral(R"({"imagelist":[{"filename":"ab12.jpg\" onload=\"x"}]})"),
        QStringLiteral("/w.gif"), QStringLiteral("http://img.test/"), 64 * 1024);
    const QString Wait = QUrl::fromLocalFile(QStringLiteral("/w.gif")).toString();
    // Script, image and stray closing tags are removed and the link loses its file address,
    // leaving only the anchor text and the picture.
    EXPECT_EQ(Result.Shown,
              QStringLiteral("<a>hi</a>") + MakeImageTag(QStringLiteral("ab12"), Wait));
    // The stored name stays inside its attribute.
    EXPECT_EQ(Result.Stored, QStringLiteral("<a>hi</a><img id=\"ab12\" border=\"0\" "
                                            "src=\"http://img.test/ab12.jpg&quot; onload=&quot;x\" "
                                            "onerror=\"this.src=\"errorimg.gif\"\">"));

    const auto Long =
        PrepareImMessageContent(QString(100, u'x'), QString(), QStringLiteral("/w.gif"),
                                QStringLiteral("http://img.test/"), 40);
    // With a limit of 40, the 100 characters are cut to 40 and the marker is appended, identically
    // in both forms.
    EXPECT_EQ(Long.Shown, QString(40, u'x') + ContentCutMarker());
    EXPECT_EQ(Long.Stored, Long.Shown);
}
