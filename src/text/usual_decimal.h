// The usual form of a value in a DXF file, read eight characters at a time without a loop: an
// optional minus and 1 to 19 digits with an optional point, when the digits make an integer of
// at most 2^53 (then the value is that integer divided by a power of ten of at most 10^19, exact
// operands whose one division rounds the way strtod does).
//
// Contract: needs USUAL_DECIMAL_READABLE bytes readable from text (the caller passes where its
// readable bytes end, which debug builds check) and looks at no more than the first 48 of them;
// safe on any bytes there. Returns the length of the number with value set to
// what parseDecimalFloat gives for it, or 0 (value unchanged) when the text starts otherwise or
// the number is followed by a digit or an exponent (left to the full conversion).
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/simd.h"

constexpr size_t USUAL_DECIMAL_READABLE = 64;

namespace usual_decimal {

constexpr uint64_t ONES = 0x0101010101010101;
constexpr uint64_t EXACT_MANTISSA = uint64_t(1) << 53;
constexpr int MAX_DIGITS = 19;  // fit a uint64 whatever they are
constexpr uint64_t INTEGER_POWERS[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
// Exact in a double up to 10^22, which is as far as one rounding division stays correct.
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digit values of eight characters, a byte each with the first character in the lowest
// byte, and the number of digits they start with (0 to 8).
inline uint64_t digitValues(const char* p, int& leadingDigits) {
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    uint64_t values = bytes ^ (ONES * '0');  // digits become 0 to 9, everything else 10 or more
    uint64_t nonDigits = (((values & (ONES * 0x7f)) + ONES * (0x80 - 10)) | values) & (ONES * 0x80);
    leadingDigits = nonDigits ? std::countr_zero(nonDigits) / 8 : 8;
    return values;
}

inline uint64_t lowBytes(uint64_t values, int count) {  // count 0 to 7
    return values & ((uint64_t(1) << (8 * count)) - 1);
}

// The number spelt by the first `count` (1 to 8) digit values.
inline uint64_t digitsValue(uint64_t values, int count) {
    values <<= 8 * (8 - count);  // leading zeros instead of what follows the digits
    values = values * 10 + (values >> 8);
    values = (((values & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
              (((values >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    return static_cast<uint32_t>(values);
}

// Runs of eight digits or more on either side of the point, kept out of line so that the usual
// case stays short.
size_t parseLong(const char* text, bool negative, float& value);
size_t parseLong(const char* text, bool negative, double& value);

}  // namespace usual_decimal

// Inlined: it is most of a face's work, and the call itself was a tenth of it. Real is float or
// double: the same correctly rounded double, kept or rounded once more to float.
template <typename Real>
[[gnu::always_inline]] inline size_t parseUsualDecimal(const char* text, const char* readableEnd, Real& value) {
    using namespace usual_decimal;
    assert(readableEnd - text >= static_cast<ptrdiff_t>(USUAL_DECIMAL_READABLE));
    (void)readableEnd;
    bool negative = *text == '-';
    const char* p = text + negative;
    int integerDigits, fractionDigits = 0;
    uint64_t integerValues = digitValues(p, integerDigits);
    uint64_t fractionValues = 0;
    const char* end = p + integerDigits;
    if (integerDigits < 8 && *end == '.') {
        fractionValues = digitValues(end + 1, fractionDigits);
        end += 1 + fractionDigits;
    }
    int digitCount = integerDigits + fractionDigits;
    // Up to eight digits, the usual case, make one run: the integer digits, then the fraction's.
    if (integerDigits == 8 || fractionDigits == 8 || digitCount > 8)
        return parseLong(text, negative, value);
    if (digitCount == 0 || *end == 'e' || *end == 'E') return 0;
    uint64_t run = lowBytes(integerValues, integerDigits) |
                   (lowBytes(fractionValues, fractionDigits) << (8 * integerDigits));
    double exact = static_cast<double>(digitsValue(run, digitCount)) / POWERS_OF_TEN[fractionDigits];
    value = static_cast<Real>(negative ? -exact : exact);
    return static_cast<size_t>(end - text);
}

// A whole value line of the usual form with at most eight digits (an optional minus, digits with
// at most one point, then LF or CR LF, all within sixteen bytes): where the digits, the point and
// the line end lie comes from one sixteen-byte comparison instead of parseUsualDecimal's two
// dependent eight-byte scans, and the line end is checked here, which also rules out an exponent.
// The mantissa and the division are parseUsualDecimal's. Returns the line's length with its end,
// or 0 (value unchanged) for anything else, left to parseUsualDecimal; needs
// USUAL_DECIMAL_READABLE readable bytes, like it, and gives a float or a double, like it.
template <typename Real>
[[gnu::always_inline]] inline size_t parseShortDecimalLine(const char* text, const char* readableEnd,
                                                           Real& value) {
    assert(readableEnd - text >= static_cast<ptrdiff_t>(USUAL_DECIMAL_READABLE));
    (void)readableEnd;
#if PLEXARA_SSE2
    using namespace usual_decimal;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    unsigned digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
    unsigned nonDigits = ~digits;  // bit 16 and up set: the searches below stop there
    unsigned start = text[0] == '-';
    unsigned point = static_cast<unsigned>(std::countr_zero(nonDigits >> start)) + start;
    bool hasPoint = text[point] == '.';  // point is at most 16
    unsigned end = hasPoint ? static_cast<unsigned>(std::countr_zero(nonDigits >> (point + 1))) + point + 1
                            : point;
    unsigned integerDigits = point - start;
    unsigned fractionDigits = end - point - hasPoint;
    unsigned count = integerDigits + fractionDigits;
    if (integerDigits > 7 || fractionDigits > 7 || count - 1 > 7) return 0;  // count 1 to 8
    unsigned feed = text[end] == '\n' ? 1 : (text[end] == '\r' && text[end + 1] == '\n') ? 2 : 0;
    if (feed == 0) return 0;
    uint64_t integerValues, fractionValues;
    std::memcpy(&integerValues, text + start, sizeof integerValues);
    std::memcpy(&fractionValues, text + point + 1, sizeof fractionValues);
    uint64_t run = lowBytes(integerValues ^ (ONES * '0'), static_cast<int>(integerDigits)) |
                   (lowBytes(fractionValues ^ (ONES * '0'), static_cast<int>(fractionDigits))
                    << (8 * integerDigits));
    double exact = static_cast<double>(digitsValue(run, static_cast<int>(count))) / POWERS_OF_TEN[fractionDigits];
    value = static_cast<Real>(start ? -exact : exact);
    return end + feed;
#else
    (void)text;
    (void)value;
    return 0;
#endif
}
