/*
 * Checks that TFrameBuffer cuts a byte stream into messages, each ended by a zero byte, however
 * the stream is split into chunks. Unfinished bytes stay pending until their zero arrives, and a
 * partial message that grows past the cap is dropped. MakeFrame builds the form the buffer reads,
 * appending one zero.
 */
#include "net/TFrameBuffer.h"

#include <gtest/gtest.h>

namespace {

// Feeds each chunk in order into one buffer and collects every frame it yields. Each Append must
// report success, so this helper suits only input that stays within the cap.
QList<QByteArray> Feed(TFrameBuffer& Buffer, const QList<QByteArray>& Chunks)
{
    QList<QByteArray> frames;
    for (const QByteArray& chunk : Chunks)
        EXPECT_TRUE(Buffer.Append(chunk, frames));
    return frames;
}

TEST(TFrameBuffer, CutsAtZeroBytesWhateverTheSplit)
{
    // The explicit length 25 is needed because the literal holds zero bytes. Two zeros in a row
    // make the empty frame in the expected list.
    const QByteArray stream = QByteArray("{\"a\":1}\0{\"b\":2}\0\0{\"c\":3}\0", 25);
    const QList<QByteArray> expected = {"{\"a\":1}", "{\"b\":2}", "", "{\"c\":3}"};
    // Every way of cutting the stream in two and in three pieces, plus byte by byte.
    for (qsizetype i = 0; i <= stream.size(); ++i) {
        // j starts at i, so the middle piece may be empty; cuts at either end also cover one- and
        // two-piece feeds.
        for (qsizetype j = i; j <= stream.size(); ++j) {
            TFrameBuffer buffer;
            const auto frames = Feed(buffer, {stream.left(i), stream.mid(i, j - i), stream.mid(j)});
            ASSERT_EQ(frames, expected) << "cut at " << i << "," << j;
            EXPECT_EQ(buffer.PendingSize(), 0);
        }
    }
    TFrameBuffer buffer;
    QList<QByteArray> chunks;
    for (char c : stream)
        chunks << QByteArray(1, c);
    EXPECT_EQ(Feed(buffer, chunks), expected);
}

TEST(TFrameBuffer, KeepsAnUnfinishedMessageUntilItsZeroArrives)
{
    TFrameBuffer buffer;
    EXPECT_TRUE(Feed(buffer, {"abc", "def"}).isEmpty());
    EXPECT_EQ(buffer.PendingSize(), 6);
    // Six pending bytes plus "g" complete "abcdefg"; the "h" after the zero stays pending, so one
    // byte remains.
    EXPECT_EQ(Feed(buffer, {QByteArray("g\0h", 3)}), QList<QByteArray>({"abcdefg"}));
    EXPECT_EQ(buffer.PendingSize(), 1);
}

TEST(TFrameBuffer, OverflowDropsThePartialMessageButKeepsEarlierFrames)
{
    TFrameBuffer buffer(8);
    QList<QByteArray> frames;
    EXPECT_TRUE(buffer.Append(QByteArray("12345678\0", 9), frames)); // exactly the cap
    EXPECT_TRUE(buffer.Append("12345", frames));
    // Pending "12345" plus "6789" makes 9 bytes before the zero, one over the cap of 8. Append
    // fails and the partial message is discarded.
    EXPECT_FALSE(buffer.Append(QByteArray("6789\0", 5), frames)); // 9 bytes before the zero
    EXPECT_EQ(frames, QList<QByteArray>({"12345678"}));
    EXPECT_EQ(buffer.PendingSize(), 0);

    frames.clear();
    TFrameBuffer single(4);
    // A frame completed earlier in the same chunk still comes out before the overflow is reported.
    EXPECT_FALSE(single.Append(QByteArray("ok\0toolong", 10), frames));
    EXPECT_EQ(frames, QList<QByteArray>({"ok"}));
}

TEST(TFrameBuffer, MakeFrameAppendsOneZero)
{
    EXPECT_EQ(MakeFrame("ab"), QByteArray("ab\0", 3));
    EXPECT_EQ(MakeFrame({}), QByteArray(1, '\0'));
}

} // namespace
