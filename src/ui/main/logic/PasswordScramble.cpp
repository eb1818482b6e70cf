/*
 * Converts text to and from hex strings and runs a reversible XOR scramble over them. HexBytes
 * splits hex into byte values, and XorRound re-encodes each byte XORed with one key byte.
 * ScramblePassword applies one round per key byte; UnscramblePassword applies the rounds in
 * reverse order and then decodes.
 */
#include "ui/main/logic/PasswordScramble.h"

#include <QList>

namespace {

std::optional<QList<int>> HexBytes(QString Hex)
{
    // The padding makes "ABC" read as the pairs AB and C0.
    if (Hex.size() % 2 != 0)
        Hex += QLatin1Char('0');
    QList<int> Bytes;
    Bytes.reserve(Hex.size() / 2);
    for (qsizetype I = 0; I < Hex.size(); I += 2) {
        bool Ok = false;
        const int Value = Hex.mid(I, 2).toInt(&Ok, 16);
        if (!Ok)
            return std::nullopt;
        Bytes << Value;
    }
    return Bytes;
}

// One round: every byte of the hex text D is XORed with K and written back as hex.
std::optional<QString> XorRound(const QString& D, int K)
{
    const auto Bytes = HexBytes(D);
    if (!Bytes)
        return std::nullopt;
    QString Result;
    for (int Byte : *Bytes)
        Result += HexEncode(QString(QChar(Byte ^ K)));
    return Result;
}

} // namespace

QString HexEncode(const QString& Text)
{
    QString Result;
    for (QChar C : Text)
        Result += QStringLiteral("%1").arg(C.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return Result;
}

std::optional<QString> HexDecode(const QString& Hex)
{
    const auto Bytes = HexBytes(Hex);
    if (!Bytes)
        return std::nullopt;
    QString Result;
    for (int Byte : *Bytes)
        Result += QChar(Byte);
    return Result;
}

QString ScramblePassword(const QString& Password, const QString& Key)
{
    QString D = HexEncode(Password);
    const auto KeyBytes = HexBytes(HexEncode(Key));
    // Example: password "A" encodes to "41", key "k" gives the byte 0x6B, and 41 XOR 6B yields
    // "2A". A failed round empties D, and the later rounds keep it empty.
    for (int K : KeyBytes.value_or(QList<int>{}))
        D = XorRound(D, K).value_or(QString());
    return D;
}

std::optional<QString> UnscramblePassword(const QString& Cipher, const QString& Key,
                                          TUnscrambleError* Error)
{
    auto Fail = [Error](TUnscrambleError Why) {
        if (Error)
            *Error = Why;
        return std::optional<QString>();
    };
    if (Error)
        *Error = TUnscrambleError::None;
    // This check comes before HexBytes could pad the cipher, so a truncated cipher is reported
    // instead of decoded.
    if (Cipher.size() % 2 != 0)
        return Fail(TUnscrambleError::OddLength);
    const auto KeyBytes = HexBytes(HexEncode(Key)).value_or(QList<int>{});
    std::optional<QString> D = Cipher;
    for (qsizetype I = KeyBytes.size() - 1; I >= 0 && D; --I)
        D = XorRound(*D, KeyBytes[I]);
    const auto Plain = D ? HexDecode(*D) : std::nullopt;
    if (!Plain)
        return Fail(TUnscrambleError::NotHex);
    return Plain;
}
