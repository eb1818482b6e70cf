#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A money or price amount with four decimal places, held exactly as a count of ten-thousandths.
// Capital, prices and coefficients go through this type so that 3540 never turns into
// 3539.9999 on the way to a lot count or an order line.
class TDecimal4
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr TDecimal4() = default;
    static constexpr TDecimal4 FromRaw(std::int64_t Raw) { return TDecimal4(Raw); }
    static constexpr TDecimal4 FromInt(std::int64_t Whole) { return TDecimal4(Whole * Scale); }

    // "3500", "25.2", " -0.5 ", "12." and ".5" are numbers; empty text, a second point, a sign
    // alone, letters or more than eleven whole digits are not. Digits past the fourth place
    // round half away from zero, as the boxes show four places at most.
    static std::optional<TDecimal4> Parse(const QString& Text);

    // Shortest form: no trailing zeros, no point for a whole number ("3540", "25.2", "-0.5").
    QString ToString() const;

    std::int64_t Raw() const { return FRaw; }
    bool IsZero() const { return FRaw == 0; }
    TDecimal4 Abs() const { return TDecimal4(FRaw < 0 ? -FRaw : FRaw); }
    // The whole part, dropping the fraction toward zero.
    TDecimal4 Truncated() const { return TDecimal4(FRaw / Scale * Scale); }
    std::int64_t WholePart() const { return FRaw / Scale; }

    // Exact product, truncated toward zero to a whole number: trunc(20 × 1.26) = 25; nullopt
    // past 10^13.
    static std::optional<TDecimal4> TruncatedProduct(TDecimal4 A, TDecimal4 B);
    // trunc((A × B) / (C × D × E)) as a whole number, computed exactly; nullopt when the
    // divisor is zero or the result passes 10^17.
    static std::optional<std::int64_t> TruncatedRatio(TDecimal4 A, TDecimal4 B, TDecimal4 C,
                                                      TDecimal4 D, TDecimal4 E);

    friend constexpr TDecimal4 operator+(TDecimal4 L, TDecimal4 R) { return TDecimal4(L.FRaw + R.FRaw); }
    friend constexpr TDecimal4 operator-(TDecimal4 L, TDecimal4 R) { return TDecimal4(L.FRaw - R.FRaw); }
    friend constexpr auto operator<=>(TDecimal4, TDecimal4) = default;

private:
    constexpr explicit TDecimal4(std::int64_t Raw) : FRaw(Raw) {}
    std::int64_t FRaw = 0;
};
