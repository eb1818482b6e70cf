/*
 * Checks that text bound for a terminal loses control characters and bidirectional overrides while
 * keeping printable text, newlines, tabs and non-ASCII characters. TerminalSafe applies the same
 * filtering through nested JSON objects and arrays, leaving non-string values alone.
 */
#include "cli/CliJson.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// What another user typed must not drive the terminal of whoever reads the output.
TEST(CliJsonTest, TerminalTextDropsControlsAndDirectionOverrides)
{
    // Only the control characters are removed: ESC, BEL, the C1 CSI 0x9b, DEL, CR, BS, U+202E and
    // U+2066. The printable rest of each escape sequence, such as "]0;owned", stays in the text.
    const std::pair<QString, QString> Cases[] = {
        {QStringLiteral("行情\x1b]0;owned\x07 ok"), QStringLiteral("行情]0;owned ok")},
        {QStringLiteral("red\x1b[31m!"), QStringLiteral("red[31m!")},
        {QStringLiteral("csi") + QChar(0x9b) + QStringLiteral("2J"), QStringLiteral("csi2J")},
        {QStringLiteral("del\x7f\r\b"), QStringLiteral("del")},
        {QStringLiteral("abc") + QChar(0x202e) + QStringLiteral("fdp.exe") + QChar(0x2066),
         QStringLiteral("abcfdp.exe")},
        {QStringLiteral("两行\n\t缩进 €"), QStringLiteral("两行\n\t缩进 €")},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(TerminalText(In), Out) << In.toStdString();

    // The nickname sits inside an object inside an array, so filtering must recurse. roomid is a
    // number and must come back unchanged.
    const QJsonObject Safe =
        TerminalSafe({{"content", "a\x1b[2Jb"},
                      {"members", QJsonArray{QJsonObject{{"nickname", "n\x1b[1m"}}}},
                      {"roomid", 3}});
    EXPECT_EQ(Safe.value("content").toString(), QStringLiteral("a[2Jb"));
    EXPECT_EQ(Safe.value("members").toArray()[0].toObject().value("nickname").toString(),
              QStringLiteral("n[1m"));
    EXPECT_EQ(Safe.value("roomid").toInt(), 3);
}

} // namespace
} // namespace quillon::test
