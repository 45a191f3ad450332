// The usual form of a value in a DXF file, read in one pass of the same steps whatever its length:
// an optional minus and 1 to 15 digits with at most one point, at most 16 characters. The digits make an
// integer below 10^15, exact in a double, and the value is that integer divided by a power of ten
// of at most 10^15: exact operands, whose one division rounds the way strtod does.
//
// Contract: the text is [begin, end), a whole value without its line end; the 17 bytes before end
// must be readable (the caller's buffer keeps room before its first byte), and nothing at or after
// end is read. Safe on any bytes. Returns true with value set to what parseDecimalFloat (or
// parseDecimalDouble) gives for the text, or false (value unchanged) when the text is anything
// else, left to them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/simd.h"

namespace usual_decimal {

constexpr uint64_t EXACT_MANTISSA = uint64_t(1) << 53;
constexpr int MAX_DIGITS = 19;  // fit a uint64 whatever they are
constexpr size_t MOST_CHARACTERS = 16;
constexpr size_t MOST_DIGITS = 15;  // below 10^15 < 2^53: every such integer is exact in a double

// Exact in a double up to 10^22, which is as far as one rounding division stays correct.
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The divisors of a value by its sign and its fraction's digits: dividing by -10^f is dividing by
// 10^f and changing the sign, both exact but the one rounding, so that a sign costs no step.
constexpr double DIVISORS[2][16] = {
    {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15},
    {-1e0, -1e1, -1e2, -1e3, -1e4, -1e5, -1e6, -1e7, -1e8, -1e9, -1e10, -1e11, -1e12, -1e13, -1e14, -1e15}};
// The places of a text of n characters (1 to 16) among sixteen that end where it ends, a bit each.
constexpr uint16_t IN_TEXT[17] = {0x0000, 0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00,
                                  0xFF80, 0xFFC0, 0xFFE0, 0xFFF0, 0xFFF8, 0xFFFC, 0xFFFE, 0xFFFF};

// Sixteen bytes loaded from TAIL + n are 0xFF at the last n places (n from 0 to 16) and 0 before:
// a mask in one load, where building it from n would take a broadcast and a compare.
alignas(32) constexpr int8_t TAIL[32] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Each place's byte taken from the place before it (-1 takes none): with the TAIL mask of the
// places kept where they are subtracted, the shuffle that closes the point's gap.
alignas(16) constexpr int8_t FROM_BEFORE[16] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

#if PLEXARA_SSE2
// What both forms of the reader find first: the text right-aligned in sixteen bytes, and from the
// place of its point the count of its digits and of its fraction's. False when the length rules
// the usual form out.
struct Layout {
    __m128i text;
    size_t hasPoint;
    size_t negative;
    size_t count;
    size_t fractionDigits;
};

[[gnu::always_inline]] inline __m128i places(size_t count) {  // the last `count` places of sixteen (0 to 16)
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(TAIL + count));
}

[[gnu::always_inline]] inline bool findLayout(const char* begin, const char* end, Layout& layout) {
    size_t length = static_cast<size_t>(end - begin);
    if (length - 1 >= MOST_CHARACTERS) return false;  // 1 to 16 characters
    layout.text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    unsigned points =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(layout.text, _mm_set1_epi8('.')))) & IN_TEXT[length];
    layout.hasPoint = points != 0;
    layout.negative = *begin == '-';
    layout.count = length - layout.negative - layout.hasPoint;  // the digits, if the rest is what it should be
    if (layout.count - 1 >= MOST_DIGITS) return false;
    // The first point's place gives the fraction's digits (none without a point: bit 15 stands in).
    layout.fractionDigits = 15 - static_cast<size_t>(std::countr_zero(points | 0x8000u));
    return true;
}

// The digits' values in the last `count` places and 0 before them, or false when a place there
// does not hold a digit (a second point, a sign or a blank inside, any other character).
[[gnu::always_inline]] inline bool digitValuesOf(__m128i joined, size_t count, __m128i& digitValues) {
    digitValues = _mm_and_si128(_mm_sub_epi8(joined, _mm_set1_epi8('0')), places(count));
    __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digitValues, _mm_set1_epi8(9)), digitValues);
    return _mm_movemask_epi8(isDigit) == 0xFFFF;
}

// The value from the eight 16-bit values of two digits each.
template <typename Real>
[[gnu::always_inline]] inline Real valueOfPairs(__m128i pairs, const Layout& layout) {
    __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                    _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    uint64_t halves;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&halves), eights);
    uint64_t mantissa = (halves & 0xFFFFFFFF) * 100000000 + (halves >> 32);  // below 10^15
    return static_cast<Real>(static_cast<double>(mantissa) / DIVISORS[layout.negative][layout.fractionDigits]);
}
#endif

}  // namespace usual_decimal

// Inlined: it is most of a face's work. Sixteen bytes ending at the text's end hold it right-
// aligned; the same bytes loaded one further back hold every digit before the point one place
// to the right, next to the fraction's digits, so that picking each byte from one load or the
// other closes the gap of the point. Whatever is then not a digit among the places the digits
// must fill shows in one comparison. The digits make the integer by three multiply-adds of
// neighbours (tens, hundreds, ten thousands), with no loop and no branch on the length or the
// sign. Real is float or double: the same correctly rounded double, kept or rounded once more to
// float.
template <typename Real>
[[gnu::always_inline]] inline bool parseUsualDecimal(const char* begin, const char* end, Real& value) {
#if PLEXARA_SSE2
    using namespace usual_decimal;
    Layout layout;
    if (!findLayout(begin, end, layout)) return false;
    __m128i shifted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16 - layout.hasPoint));
    __m128i fraction = places(layout.fractionDigits);
    __m128i joined = _mm_or_si128(_mm_and_si128(fraction, layout.text), _mm_andnot_si128(fraction, shifted));
    __m128i digitValues;
    if (!digitValuesOf(joined, layout.count, digitValues)) return false;
    __m128i zero = _mm_setzero_si128();
    __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
    __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digitValues, zero), tens),
                                    _mm_madd_epi16(_mm_unpackhi_epi8(digitValues, zero), tens));
    value = valueOfPairs<Real>(pairs, layout);
    return true;
#else
    (void)begin;
    (void)end;
    (void)value;
    return false;
#endif
}

#if PLEXARA_WIDE_TARGETS
// The same reader in SSSE3's steps, for CPUs that have them (its callers choose at run time): one
// shuffle of the one load closes the point's gap, and one multiply-add of bytes makes the pairs
// of digits. The same rules and results as parseUsualDecimal. Not always_inline, which a target
// of its own forbids into baseline callers: it is inlined where the caller's target holds SSSE3.
template <typename Real>
PLEXARA_SSSE3 inline bool parseUsualDecimalSsse3(const char* begin, const char* end, Real& value) {
    using namespace usual_decimal;
    Layout layout;
    if (!findLayout(begin, end, layout)) return false;
    // Every place before the fraction takes its byte from the place before it; without a point,
    // every place keeps its own.
    size_t kept = layout.fractionDigits | (layout.hasPoint ^ 1) << 4;
    __m128i order = _mm_sub_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(FROM_BEFORE)), places(kept));
    __m128i digitValues;
    if (!digitValuesOf(_mm_shuffle_epi8(layout.text, order), layout.count, digitValues)) return false;
    __m128i pairs = _mm_maddubs_epi16(digitValues, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
    value = valueOfPairs<Real>(pairs, layout);
    return true;
}
#endif
