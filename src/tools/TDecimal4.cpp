/*
 * Fixed-point arithmetic on raw counts of ten-thousandths. Parse reads decimal text into a raw
 * value, and ToString writes it back in shortest form. The truncating product and ratio form their
 * products in 128 bits before dividing down, and they refuse results past the limits.
 */
#include "tools/TDecimal4.h"

namespace
{
// Keeps every product and ratio the model forms inside 128 bits.
constexpr int MaxWholeDigits = 11;
constexpr std::int64_t MaxRaw = 100'000'000'000'000'000; // 10^13 whole

// Products of two amounts need more than 64 bits before they are divided back down.
__extension__ typedef __int128 Wide;

TDecimal4 FromWide(Wide Value) { return TDecimal4::FromRaw(static_cast<std::int64_t>(Value)); }
} // namespace

std::optional<TDecimal4> TDecimal4::Parse(const QString& Text)
{
    const QString T = Text.trimmed();
    qsizetype I = 0;
    bool Negative = false;
    if (I < T.size() && (T[I] == u'-' || T[I] == u'+'))
        Negative = T[I++] == u'-';
    std::int64_t Whole = 0;
    int WholeDigits = 0;
    for (; I < T.size() && T[I].isDigit() && T[I].unicode() < 128; ++I) {
        // Eleven digits at most keep Whole × Scale below 10^15, well inside 64 bits.
        if (++WholeDigits > MaxWholeDigits)
            return std::nullopt;
        Whole = Whole * 10 + (T[I].unicode() - u'0');
    }
    std::int64_t Fraction = 0;
    int FractionDigits = 0;
    bool RoundUp = false;
    if (I < T.size() && T[I] == u'.') {
        for (++I; I < T.size() && T[I].isDigit() && T[I].unicode() < 128; ++I) {
            const int Digit = T[I].unicode() - u'0';
            // The fifth decimal decides rounding and any later ones are ignored, so "0.12345"
            // gives 1235 raw and "0.99995" carries to 10000, which is 1.
            if (FractionDigits < 4)
                Fraction = Fraction * 10 + Digit;
            else if (FractionDigits == 4)
                RoundUp = Digit >= 5;
            ++FractionDigits;
        }
    }
    // Text left over, or no digit at all as in "-" or ".", is not a number.
    if (I != T.size() || WholeDigits + FractionDigits == 0)
        return std::nullopt;
    for (int D = FractionDigits; D < 4; ++D)
        Fraction *= 10;
    // The rounding step is added to the magnitude before the sign is applied, so halves round away
    // from zero.
    std::int64_t Raw = Whole * Scale + Fraction + (RoundUp ? 1 : 0);
    return TDecimal4(Negative ? -Raw : Raw);
}

QString TDecimal4::ToString() const
{
    const bool Negative = FRaw < 0;
    const std::uint64_t Magnitude =
        Negative ? std::uint64_t(0) - static_cast<std::uint64_t>(FRaw) : static_cast<std::uint64_t>(FRaw);
    QString Result = QString::number(Magnitude / Scale);
    std::uint64_t Fraction = Magnitude % Scale;
    if (Fraction != 0) {
        // The fraction is padded to four places and then stripped of trailing zeros, so raw 5
        // gives "0.0005" and raw 252000 gives "25.2".
        QString Digits = QString::number(Fraction).rightJustified(4, u'0');
        while (Digits.endsWith(u'0'))
            Digits.chop(1);
        Result += u'.' + Digits;
    }
    return Negative ? u'-' + Result : Result;
}

std::optional<TDecimal4> TDecimal4::TruncatedProduct(TDecimal4 A, TDecimal4 B)
{
    // For 20 × 1.26, 200000 × 12600 = 2520000000, and dividing by 10^8 gives 25, truncated toward
    // zero.
    const Wide Whole = Wide(A.FRaw) * B.FRaw / (Wide(Scale) * Scale); // product at scale 10^8
    if (Whole > MaxRaw / Scale || Whole < -MaxRaw / Scale)
        return std::nullopt;
    return FromWide(Whole * Scale);
}

std::optional<std::int64_t> TDecimal4::TruncatedRatio(TDecimal4 A, TDecimal4 B, TDecimal4 C,
                                                      TDecimal4 D, TDecimal4 E)
{
    // Numerator at scale 10^8, divisor at 10^12: bring the numerator to the divisor's scale.
    const Wide Numerator = Wide(A.FRaw) * B.FRaw * Scale;
    const Wide Divisor = Wide(C.FRaw) * D.FRaw * E.FRaw;
    if (Divisor == 0)
        return std::nullopt;
    // For A=100, B=1, C=2, D=5, E=1 this is 10^14 / 10^13 = 10.
    const Wide Quotient = Numerator / Divisor;
    if (Quotient > MaxRaw || Quotient < -MaxRaw)
        return std::nullopt;
    return static_cast<std::int64_t>(Quotient);
}
