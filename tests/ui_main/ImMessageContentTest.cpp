#include "ui/main/ImMessageContent.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"

#include <QUrl>
#include <gtest/gtest.h>

TEST(ImMessageContentTest, PicturesWaitOnScreenButAreStoredAtTheirWebAddress)
{
    const QString Content = QStringLiteral("a") + MakeImageToken(QStringLiteral("Ab12")) +
                            QStringLiteral("b") + MakeImageToken(QStringLiteral("ff00"));
    const auto Result = PrepareImMessageContent(
        Content,
        QStringLiteral(R"({"imagelist":[{"filename":"AB12.jpg"},{"filename":"ff00.png"}]})"),
        QStringLiteral("/x/wait.gif"), QStringLiteral("http://img.test/"));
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
    for (const QString& ImgData : {QString(), QStringLiteral("{broken")}) {
        const auto Result =
            PrepareImMessageContent(QStringLiteral("hi [img:x]"), ImgData, QStringLiteral("/w.gif"),
                                    QStringLiteral("http://i/"));
        EXPECT_EQ(Result.Shown, QStringLiteral("hi [img:x]"));
        EXPECT_EQ(Result.Stored, Result.Shown);
    }
}
