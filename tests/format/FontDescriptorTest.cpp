/*
 * Checks the conversion between TChatFont and its JSON descriptor, plus the colour and QFont
 * bridges. FontToJson output is parsed back with the project's TJsonDocument, so keys and value
 * types are checked apart from formatting. JsonToFont is expected to return the default font
 * whenever a descriptor cannot be read. It clamps sizes and sets style flags only from a JSON
 * true. ColorToHtml reads the int as blue-green-red with red in the lowest byte, and FromQFont and
 * ToQFont/ToQColor must carry every field both ways.
 */
#include "format/FontDescriptor.h"
#include "core/json/TJsonReader.h"

#include <gtest/gtest.h>

namespace {

TEST(FontDescriptorTest, WritesEveryKeyOfABoldRedFont)
{
    TChatFont Font;
    Font.Name = QStringLiteral("宋体");
    Font.Size = 12;
    Font.Color = 255;
    Font.Bold = true;

    const QString Json = FontToJson(Font);

    TJsonDocument Doc;
    ASSERT_TRUE(Doc.ParseObject(Json)) << Json.toStdString();
    const TJsonValue Root = Doc.Root();
    EXPECT_EQ(Root.GetString(u"name"), QStringLiteral("宋体"));
    EXPECT_EQ(Root.GetInt(u"size"), 12);
    EXPECT_EQ(Root.GetInt(u"color"), 255);
    // Each style flag must be written as a JSON boolean, not as a number or a string, because the
    // reader accepts only true.
    EXPECT_EQ(Root[u"bold"].Type(), TJsonType::Bool);
    EXPECT_TRUE(Root.GetBool(u"bold"));
    EXPECT_EQ(Root[u"italic"].Type(), TJsonType::Bool);
    EXPECT_FALSE(Root.GetBool(u"italic"));
    EXPECT_EQ(Root[u"underline"].Type(), TJsonType::Bool);
    EXPECT_FALSE(Root.GetBool(u"underline"));
    // Compact, and Chinese written as itself, as every other client writes it.
    EXPECT_FALSE(Json.contains(u' '));
    EXPECT_FALSE(Json.contains(QLatin1String("\\u")));
}

TEST(FontDescriptorTest, ReadsBackWhatItWrites)
{
    // The third font has a slash, a backslash and a quote in its name, which must be escaped when
    // written and restored when read. Its colour is negative as a qint32.
    const TChatFont Fonts[] = {
        {QStringLiteral("Tahoma"), 9, 0, false, false, false},
        {QStringLiteral("微软雅黑"), 14, 3368601, true, true, true},
        // A system colour (highest byte 0xFF) is negative as an int32 and must survive.
        {QStringLiteral("a/b\\c\"d"), 10, qint32(0xFF000008), false, true, false},
    };
    // TChatFont equality compares all of the fields, so any field lost in the round trip fails the
    // case.
    for (const TChatFont& Font : Fonts)
        EXPECT_EQ(JsonToFont(FontToJson(Font)), Font) << FontToJson(Font).toStdString();
}

TEST(FontDescriptorTest, MissingOrUnreadableDescriptorGivesDefaults)
{
    const TChatFont Defaults;
    // A valid descriptor padded past 1 KiB is not parsed at all.
    const QString Padded =
        QStringLiteral("{\"name\":\"Arial\",\"size\":12") + QString(1024, u' ') + u'}';
    // Each entry must give the default-constructed font: empty or non-JSON text, an array, an
    // empty object, a truncated object, and the padded descriptor that is longer than 1024
    // characters.
    const QString Texts[] = {QString(),
                             QStringLiteral("not json"),
                             QStringLiteral("[1,2]"),
                             QStringLiteral("{}"),
                             QStringLiteral("{\"name\":"),
                             Padded};
    for (const QString& Text : Texts)
        EXPECT_EQ(JsonToFont(Text), Defaults) << Text.toStdString();

    // A style flag is set only by a JSON true.
    const TChatFont Partial = JsonToFont(
        QStringLiteral("{\"name\":\"Arial\",\"bold\":\"true\",\"italic\":1,\"underline\":true}"));
    EXPECT_EQ(Partial.Name, QStringLiteral("Arial"));
    // Absent size and colour read as 0, not as some other default.
    EXPECT_EQ(Partial.Size, 0);
    EXPECT_EQ(Partial.Color, 0);
    // The string "true" and the number 1 both leave their flag off; only the JSON true for
    // underline sets it.
    EXPECT_FALSE(Partial.Bold);
    EXPECT_FALSE(Partial.Italic);
    EXPECT_TRUE(Partial.Underline);
}

TEST(FontDescriptorTest, SizeIsBroughtIntoTheRangeOfTheFontDialog)
{
    const struct
    {
        const char* Size;
        int Points;
    } Cases[] = {{"12", 12}, {"6", 6},        {"72", 72},        {"100000", 72},
                 {"73", 72}, {"-50", 6},      {"5", 6},          {"2147483647", 72},
                 {"0", 0},   {"\"900\"", 72}, {"4294967298", 72}};
    for (const auto& Case : Cases)
        EXPECT_EQ(
            JsonToFont(
                QStringLiteral(R"({"name":"宋体","size":%1})").arg(QString::fromUtf8(Case.Size)))
                .Size,
            Case.Points)
            << Case.Size;
}

TEST(FontDescriptorTest, ColorToHtmlReadsRedFromTheLowestByte)
{
    const struct
    {
        qint32 Color;
        const char* Html;
    } Cases[] = {
        {255, "#FF0000"},
        {3368601, "#996633"}, // blue 51, green 102, red 153
        {0, "#000000"},
        {0x00FFFFFF, "#FFFFFF"},
        {0x00ABCDEF, "#EFCDAB"},
        {qint32(0xFF000008), "#080000"}, // the system-colour byte is not part of the colour
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ColorToHtml(Case.Color), QLatin1String(Case.Html)) << Case.Color;
}

TEST(FontDescriptorTest, BridgesToTheDialogFontAndColour)
{
    QFont Font(QStringLiteral("Tahoma"));
    Font.setPointSize(11);
    Font.setBold(true);
    Font.setUnderline(true);

    // QColor(153, 102, 51) packs as 153 + 102×256 + 51×65536 = 3368601.
    const TChatFont Chat = TChatFont::FromQFont(Font, QColor(153, 102, 51));

    EXPECT_EQ(Chat.Name, QStringLiteral("Tahoma"));
    EXPECT_EQ(Chat.Size, 11);
    EXPECT_EQ(Chat.Color, 3368601);
    EXPECT_TRUE(Chat.Bold);
    EXPECT_FALSE(Chat.Italic);
    EXPECT_TRUE(Chat.Underline);
    EXPECT_EQ(Chat.ToQColor(), QColor(153, 102, 51));
    const QFont Back = Chat.ToQFont();
    EXPECT_EQ(Back.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(Back.pointSize(), 11);
    EXPECT_TRUE(Back.bold());
    EXPECT_TRUE(Back.underline());
    EXPECT_FALSE(Back.italic());

    QFont Pixels(QStringLiteral("Tahoma"));
    // With a pixel size set, QFont::pointSize() returns -1, yet FromQFont must still give a point
    // size. Here 16 pixels is expected as 12.
    Pixels.setPixelSize(16);
    EXPECT_EQ(TChatFont::FromQFont(Pixels, Qt::black).Size, 12);
}

} // namespace
