/*
 * Checks the rules that turn the send box into an outgoing room message. ColumnLabel names the
 * column tag. SelectPicturesToSend picks the picture files to upload and builds the image list
 * JSON. BuildRoomMessage trims, escapes and links the text into a message item, or builds none for
 * blank text.
 */
#include "ui/rooms/logic/RoomSendRules.h"
#include "format/InlineTokens.h"
#include "support/TempDir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(ColumnLabel, SynchronisedColumnReadsAsTheIntradayColumn)
{
    // Only the synchronised column is renamed; any other column is just wrapped in "#".
    EXPECT_EQ(ColumnLabel(QStringLiteral("同步专栏")), QStringLiteral("#盘中寄语#"));
    EXPECT_EQ(ColumnLabel(QStringLiteral("每日观察")), QStringLiteral("#每日观察#"));
}

TEST(SelectPicturesToSend, ListsOnlyExistingPicturesWhoseTokenIsStillInTheText)
{
    quillon::test::TempDir dir;
    dir.write(QStringLiteral("a.jpg"), "a");
    dir.write(QStringLiteral("b.PNG"), "b");
    dir.write(QStringLiteral("c.gif"), "c");
    const QString a(32, QLatin1Char('a')), b(32, QLatin1Char('b')), c(32, QLatin1Char('c'));
    const QString gone(32, QLatin1Char('d'));
    // The list covers an existing picture, a missing file, a differently cased extension, a
    // picture whose token is gone, and a picture inserted twice.
    const QList<TImageItem> images = {
        {a, dir.file(QStringLiteral("a.jpg"))},
        {gone, dir.file(QStringLiteral("missing.jpg"))},
        {b, dir.file(QStringLiteral("b.PNG"))},
        {c, dir.file(QStringLiteral("c.gif"))}, // its token was deleted before sending
        {a, dir.file(QStringLiteral("a.jpg"))}, // the same picture inserted twice
    };
    const QString text = QStringLiteral("看") + MakeImageToken(a) + MakeImageToken(gone) +
                         MakeImageToken(b) + MakeImageToken(a);

    // The missing file and the untokened c are dropped, while the repeated a stays twice and in
    // order. Save names are the token plus the source file's extension with its case kept, so
    // ".PNG" stays upper case in both the uploads and ImgData.
    const TPictureSelection sel = SelectPicturesToSend(images, text);
    ASSERT_EQ(sel.Uploads.size(), 3);
    EXPECT_EQ(sel.Uploads[0].SaveName, a + QStringLiteral(".jpg"));
    EXPECT_EQ(sel.Uploads[0].FileName, dir.file(QStringLiteral("a.jpg")));
    EXPECT_EQ(sel.Uploads[1].SaveName, b + QStringLiteral(".PNG"));
    EXPECT_EQ(sel.Uploads[2].SaveName, a + QStringLiteral(".jpg"));
    EXPECT_EQ(sel.ImgData, QStringLiteral(R"({"imagelist":[{"filename":"%1.jpg"},)"
                                          R"({"filename":"%2.PNG"},{"filename":"%1.jpg"}]})")
                               .arg(a, b));
}

TEST(SelectPicturesToSend, WithoutPicturesTheListIsAnEmptyArray)
{
    // With no pictures, ImgData is still a JSON object holding an empty array, not an empty
    // string.
    const TPictureSelection sel = SelectPicturesToSend({}, QStringLiteral("hi"));
    EXPECT_TRUE(sel.Uploads.isEmpty());
    EXPECT_EQ(sel.ImgData, QStringLiteral(R"({"imagelist":[]})"));
}

TEST(BuildRoomMessage, BlankTextBuildsNothing)
{
    // Empty, space-only and mixed-whitespace text all return an empty optional.
    for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral(" \r\n\t ")}) {
        TRoomSendInput in;
        in.Text = text;
        EXPECT_FALSE(BuildRoomMessage(in, QStringLiteral("u"), 1, false));
    }
}

TEST(BuildRoomMessage, EscapesTrimmedTextAndDropsTheColumnWhenSynchronised)
{
    TRoomSendInput in;
    in.RoomID = 12;
    in.RoomDeptID = QStringLiteral("D1");
    in.Text = QStringLiteral("  a<b http://x.cn/?q=1 好  ");
    in.FontString = QStringLiteral("{\"name\":\"宋体\"}");
    in.ImgData = QStringLiteral(R"({"imagelist":[]})");
    in.Column = QStringLiteral("每日观察");
    in.GoodsType = QStringLiteral("金属");
    // Outer spaces are trimmed, "<" is escaped, inner spaces become "&nbsp;", and the address
    // becomes a blue link opening a new window. The final true shows up as FromUserIBTeach.
    std::optional<TMessageItem> built = BuildRoomMessage(in, QStringLiteral("e1"), 2, true);
    ASSERT_TRUE(built);
    const TMessageItem& item = *built;
    EXPECT_EQ(item.RoomID, 12);
    EXPECT_EQ(item.Deptid, QStringLiteral("D1"));
    EXPECT_EQ(item.FromUser, QStringLiteral("e1"));
    EXPECT_EQ(item.FromUserType, 2);
    EXPECT_TRUE(item.FromUserIBTeach);
    EXPECT_EQ(item.Content, QStringLiteral("a&lt;b&nbsp;<a href=\"http://x.cn/?q=1\" "
                                           "target=\"_blank\"><font color=\"#0000ff\">"
                                           "http://x.cn/?q=1</font></a>&nbsp;好"));
    EXPECT_EQ(item.FontString, in.FontString);
    EXPECT_EQ(item.ImgData, in.ImgData);
    EXPECT_EQ(item.Kuaixun, QStringLiteral("每日观察"));
    EXPECT_EQ(item.GoodsType, QStringLiteral("金属"));

    // The synchronised column clears both the column and the goods type from the message.
    in.Column = QStringLiteral("同步专栏");
    built = BuildRoomMessage(in, QStringLiteral("e1"), 2, true);
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->Kuaixun.isEmpty());
    EXPECT_TRUE(built->GoodsType.isEmpty());
}
