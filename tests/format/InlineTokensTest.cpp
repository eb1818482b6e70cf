/*
 * Checks the inline-token helpers. Face and image tokens are made lower case. ReplaceFaceTokens
 * turns face tokens into 24-pixel images only for the numbered faces it accepts, reading them from
 * a given folder or, by default, from PathInfo().FacePath(). IsStoredImageName accepts only a
 * 32-digit hexadecimal digest with a picture extension. BoolToYesNo and GetWeekdayName are checked
 * against fixed texts and a fixed date.
 */
#include "format/InlineTokens.h"
#include "core/TPathInfo.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// An explicit folder makes the expected src fixed, independent of where the program is installed.
const QString Folder = QStringLiteral("/opt/quillon/images/face/");

// Expected replacement: a file URL to the face in Folder, drawn at 24 by 24 pixels.
QString FaceImage(const QString& Name)
{
    return QStringLiteral("<img border=\"0\" src=\"file:///opt/quillon/images/face/%1\" "
                          "width=\"24\" height=\"24\">")
        .arg(Name);
}

TEST(InlineTokensTest, TokensAreLowerCase)
{
    EXPECT_EQ(MakeFaceToken(QStringLiteral("01.Gif")), QStringLiteral("[face:01.gif]"));
    EXPECT_EQ(MakeImageToken(QStringLiteral("0CC175B9C0F1B6A831C399E269772661")),
              QStringLiteral("[img:0cc175b9c0f1b6a831c399e269772661]"));
}

TEST(InlineTokensTest, ReplacesTheTokensOfInstalledFacesOnly)
{
    const struct
    {
        const char* Text;
        QString Expected;
    } Cases[] = {
        {"[face:05.gif]", FaceImage(QStringLiteral("05.Gif"))},
        {"[Face:05.Gif]", FaceImage(QStringLiteral("05.Gif"))},
        {"[FACE:01.GIF]", FaceImage(QStringLiteral("01.Gif"))},
        {"[face:99.gif]", FaceImage(QStringLiteral("99.Gif"))},
        {"[face:100.gif]", FaceImage(QStringLiteral("100.Gif"))},
        {"[face:120.gif]", FaceImage(QStringLiteral("120.Gif"))},
        {"[face:121.gif]", QStringLiteral("[face:121.gif]")},
        {"[face:5.gif]", QStringLiteral("[face:5.gif]")},
        {"[face:005.gif]", QStringLiteral("[face:005.gif]")},
        {"[face:00.gif]", QStringLiteral("[face:00.gif]")},
        {"[face:05.png]", QStringLiteral("[face:05.png]")},
        {"[img:05.gif]", QStringLiteral("[img:05.gif]")},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ReplaceFaceTokens(QString::fromUtf8(Case.Text), Folder), Case.Expected)
            << Case.Text;
}

TEST(InlineTokensTest, KeepsTheTextAroundAndBetweenFaces)
{
    // Two adjacent tokens are each replaced. The text around them, and a token that is not
    // accepted, are kept as they are.
    const QString Text = QStringLiteral("早[face:01.gif][face:01.gif]好 [face:121.gif]!");
    EXPECT_EQ(ReplaceFaceTokens(Text, Folder),
              QStringLiteral("早") + FaceImage(QStringLiteral("01.Gif")) +
                  FaceImage(QStringLiteral("01.Gif")) + QStringLiteral("好 [face:121.gif]!"));
}

TEST(InlineTokensTest, FacesComeFromTheInstalledFaceFolder)
{
    const QString Html = ReplaceFaceTokens(QStringLiteral("[face:07.gif]"));
    const QString Expected =
        QUrl::fromLocalFile(PathInfo().FacePath() + QStringLiteral("07.Gif")).toString();
    EXPECT_TRUE(Html.contains(QStringLiteral("src=\"") + Expected + u'"')) << Html.toStdString();
    EXPECT_TRUE(Expected.startsWith(QLatin1String("file:///")));
}

TEST(InlineTokensTest, StoredImageNamesAreADigestAndAPictureExtension)
{
    // The digest may mix upper- and lower-case hex digits, and the extension is accepted in either
    // case.
    const QString Hex = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    for (const QString& Name : {Hex + QStringLiteral(".jpg"), Hex + QStringLiteral(".PNG"),
                                Hex + QStringLiteral(".jpeg"), Hex + QStringLiteral(".gif"),
                                Hex + QStringLiteral(".bmp"), Hex + QStringLiteral(".tiff")})
        EXPECT_TRUE(IsStoredImageName(Name)) << Name.toStdString();
    // Rejected: anything after the extension such as a fragment, a query or a newline, a path
    // prefix, 31 or 33 digits, a non-picture extension, no extension, a non-hex digit, and the
    // empty string.
    for (const QString& Name : {QStringLiteral("A.jpg#/V.jpg"), Hex + QStringLiteral(".jpg#/x.jpg"),
                                Hex + QStringLiteral(".jpg?1"), Hex + QStringLiteral(".jpg\n"),
                                QStringLiteral("../") + Hex + QStringLiteral(".jpg"),
                                Hex.left(31) + QStringLiteral(".jpg"),
                                Hex + QStringLiteral("0.jpg"), Hex + QStringLiteral(".exe"), Hex,
                                QStringLiteral("0123456789abcdef0123456789abcdeg.jpg"), QString()})
        EXPECT_FALSE(IsStoredImageName(Name)) << Name.toStdString();
}

TEST(InlineTokensTest, BoolToYesNo)
{
    EXPECT_EQ(BoolToYesNo(true), QStringLiteral("是"));
    EXPECT_EQ(BoolToYesNo(false), QStringLiteral("否"));
}

TEST(InlineTokensTest, WeekdayOfTodayPlusOffset)
{
    // A fixed Sunday makes each offset give a known day. 7 wraps back to Sunday, and -1 and -8
    // both land on Saturday.
    const QDate Sunday(2024, 3, 3);
    ASSERT_EQ(Sunday.dayOfWeek(), 7);
    const struct
    {
        int Offset;
        const char* Name;
    } Cases[] = {{0, "星期日"}, {1, "星期一"}, {2, "星期二"}, {3, "星期三"},  {4, "星期四"},
                 {5, "星期五"}, {6, "星期六"}, {7, "星期日"}, {-1, "星期六"}, {-8, "星期六"}};
    for (const auto& Case : Cases)
        EXPECT_EQ(GetWeekdayName(Case.Offset, Sunday), QString::fromUtf8(Case.Name)) << Case.Offset;
}

} // namespace
