/*
 * Tests the hex helpers and the password scramble. HexEncode writes two uppercase hex digits per
 * character, and HexDecode reverses it and fails on a non-hex digit. ScramblePassword must equal a
 * reference that XORs each character with the XOR of all key characters. UnscramblePassword must
 * undo it, and must report odd length or non-hex input through its error output.
 */
#include "ui/main/logic/PasswordScramble.h"

#include <gtest/gtest.h>

namespace {
const QString Key = QStringLiteral("qwertyuio");

// The net effect of all rounds: every byte of the password XORed with the XOR of the key bytes.
QString ReferenceScramble(const QString& Password)
{
    int X = 0;
    for (QChar C : Key)
        X ^= C.unicode();
    QString Out;
    for (QChar C : Password)
        Out += QStringLiteral("%1").arg(C.unicode() ^ X, 2, 16, QLatin1Char('0')).toUpper();
    return Out;
}
} // namespace

TEST(PasswordScrambleTest, HexEncodingOfCharacters)
{
    EXPECT_EQ(HexEncode(QStringLiteral("A\n")), QStringLiteral("410A"));
    EXPECT_EQ(HexDecode(QStringLiteral("4142")), QStringLiteral("AB"));
    EXPECT_EQ(HexDecode(QStringLiteral("414")), QStringLiteral("A@")); // odd: "0" appended
    EXPECT_FALSE(HexDecode(QStringLiteral("4G")).has_value());
}

TEST(PasswordScrambleTest, ScrambleIsStableTwoDigitsPerCharacterAndReversible)
{
    // The third password has characters above 0x7F, to show that bytes with the high bit set
    // survive the round trip.
    for (const QString& Pwd :
         {QStringLiteral("secret1"), QStringLiteral("P@ss w0rd!"), QStringLiteral("\xe9t\xe9")}) {
        const QString Cipher = ScramblePassword(Pwd, Key);
        EXPECT_EQ(Cipher, ScramblePassword(Pwd, Key));
        EXPECT_EQ(Cipher.size(), 2 * Pwd.size());
        EXPECT_EQ(Cipher, ReferenceScramble(Pwd));
        EXPECT_EQ(UnscramblePassword(Cipher, Key), Pwd);
    }
}

TEST(PasswordScrambleTest, BadCiphersReportWhy)
{
    // The same error variable is passed to both calls, and each failing call overwrites it with
    // its own reason.
    TUnscrambleError Error = TUnscrambleError::None;
    EXPECT_FALSE(UnscramblePassword(QStringLiteral("ABC"), Key, &Error).has_value());
    EXPECT_EQ(Error, TUnscrambleError::OddLength);
    EXPECT_FALSE(UnscramblePassword(QStringLiteral("ZZ12"), Key, &Error).has_value());
    EXPECT_EQ(Error, TUnscrambleError::NotHex);
}
