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

}  // namespace usual_decimal

// Inlined: it is most of a face's work. Sixteen bytes ending at the text's end hold it right-
// aligned; the same bytes loaded one further back hold every digit before the point one place
// to the right, next to the fraction's digits, so that picking each byte from one load or the
// other closes the gap of the point. Whatever is then not a digit among the places the digits
// must fill (a second point, a sign or a blank inside, any other character) shows in one
// comparison. The digits make the integer by three multiply-adds of neighbours (tens, hundreds,
// ten thousands), with no loop and no branch on the length or the sign. Real is float or double:
// the same correctly rounded double, kept or rounded once more to float.
template <typename Real>
[[gnu::always_inline]] inline bool parseUsualDecimal(const char* begin, const char* end, Real& value) {
#if PLEXARA_SSE2
    using namespace usual_decimal;
    size_t length = static_cast<size_t>(end - begin);
    if (length - 1 >= MOST_CHARACTERS) return false;  // 1 to 16 characters
    auto places = [](size_t count) {  // the last `count` places of sixteen (0 to 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(TAIL + count));
    };
    __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    unsigned points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8('.')))) &
                      IN_TEXT[length];
    size_t hasPoint = points != 0;
    size_t negative = *begin == '-';
    size_t count = length - negative - hasPoint;  // the digits, if the rest is what it should be
    if (count - 1 >= MOST_DIGITS) return false;
    // The first point's place gives the fraction's digits (none without a point: bit 15 stands in).
    size_t fractionDigits = 15 - static_cast<size_t>(std::countr_zero(points | 0x8000u));
    __m128i shifted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16 - hasPoint));
    __m128i fraction = places(fractionDigits);
    __m128i joined = _mm_or_si128(_mm_and_si128(fraction, text), _mm_andnot_si128(fraction, shifted));
    __m128i digitValues = _mm_and_si128(_mm_sub_epi8(joined, _mm_set1_epi8('0')), places(count));
    __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digitValues, _mm_set1_epi8(9)), digitValues);
    if (_mm_movemask_epi8(isDigit) != 0xFFFF) return false;
    __m128i zero = _mm_setzero_si128();
    __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
    __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digitValues, zero), tens),
                                    _mm_madd_epi16(_mm_unpackhi_epi8(digitValues, zero), tens));
    __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                    _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    uint64_t halves;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&halves), eights);
    uint64_t mantissa = (halves & 0xFFFFFFFF) * 100000000 + (halves >> 32);  // below 10^15
    value = static_cast<Real>(static_cast<double>(mantissa) / DIVISORS[negative][fractionDigits]);
    return true;
#else
    (void)begin;
    (void)end;
    (void)value;
    return false;
#endif
}
