#pragma once

// Character-level pieces shared by the readers of JSON text held as UTF-16.
//
// Strings are most of every message, and the inner object of an envelope travels as one
// long escaped string, so finding the next quote or backslash is the readers' hot loop: it
// looks at eight characters per step where the processor allows.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace JsonScan {

inline bool IsHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Only for characters IsHex accepts.
inline int HexValue(char16_t c)
{
    return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
}

// The character a backslash escape stands for; an unknown escape keeps the escaped one.
inline char16_t EscapedChar(char16_t c)
{
    switch (c) {
    case u'b':
        return u'\b';
    case u'f':
        return u'\f';
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    default:
        return c;
    }
}

// First quote or backslash in [P, End), or End.
inline const char16_t* FindQuoteOrBackslash(const char16_t* P, const char16_t* End)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(short(u'"'));
    const __m128i backslash = _mm_set1_epi16(short(u'\\'));
    while (End - P >= 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(chunk, quote), _mm_cmpeq_epi16(chunk, backslash));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return P + (__builtin_ctz(unsigned(mask)) >> 1);
        P += 8;
    }
#endif
    while (P < End && *P != u'"' && *P != u'\\')
        ++P;
    return P;
}

// Copies [P, End) to Dst up to the first quote or backslash and returns where that stands
// (or End); Dst is advanced past what was copied. Dst must have room for the copied
// characters plus 8: whole blocks of eight are stored before the stop is known.
inline const char16_t* CopyUntilQuoteOrBackslash(const char16_t* P, const char16_t* End,
                                                 char16_t*& Dst)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(short(u'"'));
    const __m128i backslash = _mm_set1_epi16(short(u'\\'));
    while (End - P >= 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst), chunk);
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(chunk, quote), _mm_cmpeq_epi16(chunk, backslash));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            const int n = __builtin_ctz(unsigned(mask)) >> 1;
            Dst += n;
            return P + n;
        }
        P += 8;
        Dst += 8;
    }
#endif
    while (P < End && *P != u'"' && *P != u'\\')
        *Dst++ = *P++;
    return P;
}

} // namespace JsonScan
