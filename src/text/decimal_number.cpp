// Most values of a DXF file have a few digits and a small exponent: those are exact in a double
// and one multiplication or division rounds them correctly (Clinger's fast path). The rest go
// to the library's correctly rounded conversion of the same text.
#include "text/decimal_number.h"
#include "text/usual_decimal.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

using usual_decimal::EXACT_MANTISSA;
using usual_decimal::MAX_DIGITS;
using usual_decimal::POWERS_OF_TEN;

struct Decimal {
    const char* begin = nullptr;  // the number's text after the sign
    const char* end = nullptr;
    bool negative = false;
    bool anyDigit = false;
    bool exact = true;  // mantissa holds every digit
    uint64_t mantissa = 0;
    int64_t exponent = 0;  // value = mantissa * 10^exponent when exact
    int64_t magnitude = 0;  // digits before the point + exponent: where the value lies
};

const char* digits(const char* p, const char* end, uint64_t& mantissa) {
    for (; p < end && isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    return p;
}

// An exponent is taken only when at least one digit follows the e and its sign.
const char* scanExponent(const char* p, const char* end, int64_t& exponent) {
    if (p == end || (*p != 'e' && *p != 'E')) return p;
    const char* q = p + 1;
    bool negative = q < end && *q == '-';
    if (q < end && (*q == '-' || *q == '+')) ++q;
    if (q == end || !isDigit(*q)) return p;
    int64_t value = 0;
    for (; q < end && isDigit(*q); ++q)
        if (value < 1000000) value = value * 10 + (*q - '0');
    exponent = negative ? -value : value;
    return q;
}

Decimal scan(const char* p, const char* end) {
    Decimal d;
    while (p < end && isWhiteSpace(*p)) ++p;
    d.negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    d.begin = p;
    const char* integerEnd = digits(p, end, d.mantissa);
    long integerDigits = integerEnd - p;
    long fractionDigits = 0;
    p = integerEnd;
    if (p < end && *p == '.') {
        const char* fractionEnd = digits(p + 1, end, d.mantissa);
        fractionDigits = fractionEnd - (p + 1);
        p = fractionEnd;
    }
    d.anyDigit = integerDigits + fractionDigits > 0;
    if (!d.anyDigit) return d;
    int64_t exponent = 0;
    p = scanExponent(p, end, exponent);
    d.end = p;
    d.exact = integerDigits + fractionDigits <= MAX_DIGITS;
    d.exponent = exponent - fractionDigits;
    d.magnitude = integerDigits + exponent;
    return d;
}

double slowPath(const Decimal& d) {
    double value = 0;
    auto [end, error] = std::from_chars(d.begin, d.end, value, std::chars_format::general);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Leading zeros make the magnitude look larger than it is, but never by the hundreds of
        // orders between the overflow and the underflow limits within a 99-character line.
        const char* c = d.begin;
        int64_t zeros = 0;
        for (; c < d.end && (*c == '0' || *c == '.'); ++c)
            if (*c == '0') ++zeros;
        return d.magnitude - zeros > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

double toDouble(const Decimal& d) {
    if (d.exact) {
        if (d.mantissa == 0) return 0.0;
        if (d.mantissa <= EXACT_MANTISSA && d.exponent >= -22 && d.exponent <= 22) {
            double value = static_cast<double>(d.mantissa);
            return d.exponent < 0 ? value / POWERS_OF_TEN[-d.exponent] : value * POWERS_OF_TEN[d.exponent];
        }
    }
    return slowPath(d);
}

double parseDecimalDoubleInFull(const char* text, const char* end) {
    Decimal d = scan(text, end);
    if (!d.anyDigit) return 0.0;
    double value = toDouble(d);
    return d.negative ? -value : value;
}

float parseDecimalFloatInFull(const char* text, const char* end) {
    return static_cast<float>(parseDecimalDoubleInFull(text, end));
}

}  // namespace


int32_t parseDecimalInteger(const char* p, const char* end) {
    while (p < end && isWhiteSpace(*p)) ++p;
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    int64_t value = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit) value = limit;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value >= limit ? limit - 1 : value);
}

int32_t parseDecimalInteger(const char* text) { return parseDecimalInteger(text, text + std::strlen(text)); }

namespace {

// The usual value, an optional minus and at most 19 digits with an optional point and no
// exponent, in one pass; false for anything else, which is scanned again in full.
bool usualValue(const char* text, const char* end, double& value) {
    const char* p = text;
    bool negative = p < end && *p == '-';
    p += negative;
    uint64_t mantissa = 0;
    const char* integerEnd = digits(p, end, mantissa);
    long digitCount = integerEnd - p;
    long fractionDigits = 0;
    p = integerEnd;
    if (p < end && *p == '.') {
        const char* fractionEnd = digits(p + 1, end, mantissa);
        fractionDigits = fractionEnd - (p + 1);
        digitCount += fractionDigits;
        p = fractionEnd;
    }
    bool exponentFollows = p < end && (*p == 'e' || *p == 'E');
    if (digitCount == 0 || digitCount > MAX_DIGITS || exponentFollows || mantissa > EXACT_MANTISSA ||
        fractionDigits > 22)
        return false;
    double exact = static_cast<double>(mantissa) / POWERS_OF_TEN[fractionDigits];
    value = negative ? -exact : exact;
    return true;
}

}  // namespace

float parseDecimalFloat(const char* text, const char* end) {
    double value;
    if (usualValue(text, end, value)) return static_cast<float>(value);
    return parseDecimalFloatInFull(text, end);
}

double parseDecimalDouble(const char* text, const char* end) {
    double value;
    if (usualValue(text, end, value)) return value;
    return parseDecimalDoubleInFull(text, end);
}

float parseDecimalFloat(const char* text) { return parseDecimalFloat(text, text + std::strlen(text)); }
