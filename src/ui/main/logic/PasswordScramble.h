#pragma once

#include <QString>
#include <optional>

// The scrambled form in which older versions kept a remembered password in Local.ini. It is
// reversible by anyone holding the key, so it is only ever read, to move such a password into
// the desktop's secret store.

// Each character's code as upper-case hexadecimal of at least two digits.
QString HexEncode(const QString& Text);
// Pairs of hex digits back to characters (an odd length gets a trailing "0"); nothing when a
// pair is not hexadecimal.
std::optional<QString> HexDecode(const QString& Hex);

QString ScramblePassword(const QString& Password, const QString& Key);

enum class TUnscrambleError
{
    None,
    OddLength,
    NotHex
};
// The password, or nothing with the reason: an odd-length cipher (which the user is told about)
// or one that is not hexadecimal text.
std::optional<QString> UnscramblePassword(const QString& Cipher, const QString& Key,
                                          TUnscrambleError* Error = nullptr);
