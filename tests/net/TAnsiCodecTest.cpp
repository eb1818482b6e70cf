#include "net/TAnsiCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(TAnsiCodec, GbkIsTheDefaultAndRoundTripsChinese)
{
    TAnsiCodec codec;
    EXPECT_EQ(codec.CodePage(), QByteArray("GBK"));
    const QString text = QStringLiteral("{\"content\":\"专家课堂 abc\"}");
    const QByteArray bytes = codec.Encode(text);
    // 专 is B D7 A8 in GBK: two bytes per Chinese character, ASCII unchanged.
    EXPECT_TRUE(bytes.startsWith("{\"content\":\"\xd7\xa8"));
    EXPECT_EQ(bytes.size(), text.size() + 4);
    EXPECT_EQ(codec.Decode(bytes), text);
}

TEST(TAnsiCodec, UnmappableCharactersBecomeQuestionMarks)
{
    TAnsiCodec codec;
    // Thai, an emoji (one surrogate pair -> one "?") and Arabic are outside GBK.
    const QString text = QStringLiteral("a") + QChar(0x0E01) +
                         QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("中") +
                         QChar(0x0627) + QStringLiteral("z");
    EXPECT_EQ(codec.Encode(text), QByteArray("a??\xd6\xd0?z"));
}

TEST(TAnsiCodec, UndecodableBytesBecomeQuestionMarks)
{
    TAnsiCodec codec;
    EXPECT_EQ(codec.Decode(QByteArray("a\xff"
                                      "b")),
              QStringLiteral("a?b"));
    // A lead byte cut off by the end of the message.
    EXPECT_EQ(codec.Decode(QByteArray("\xd6\xd0\xd6")), QStringLiteral("中?"));
}

TEST(TAnsiCodec, OtherCodePagesAndUnknownNames)
{
    TAnsiCodec utf8("UTF-8");
    EXPECT_EQ(utf8.Encode(QStringLiteral("中")), QByteArray("\xe4\xb8\xad"));
    TAnsiCodec unknown("NO-SUCH-CODEPAGE");
    EXPECT_EQ(unknown.CodePage(), QByteArray("GBK"));
    EXPECT_EQ(unknown.Decode(unknown.Encode(QStringLiteral("中文"))), QStringLiteral("中文"));
}

TEST(TAnsiCodec, LongTextsGrowTheirBuffers)
{
    TAnsiCodec codec;
    const QString text = QString(50000, QChar(0x4E2D)) + QString(3, QChar(0x0E01));
    const QByteArray bytes = codec.Encode(text);
    EXPECT_EQ(bytes.size(), 100003);
    EXPECT_EQ(codec.Decode(bytes), QString(50000, QChar(0x4E2D)) + QStringLiteral("???"));
}

} // namespace
