// Most values of a DXF file have a few digits and a small exponent: those are exact in a double
// and one multiplication or division rounds them correctly (Clinger's fast path). The rest go
// to the library's correctly rounded conversion of the same text.
#include "model/decimal_number.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t EXACT_MANTISSA = uint64_t(1) << 53;
constexpr int MAX_KEPT_DIGITS = 19;

struct Decimal {
    const char* begin = nullptr;  // the number's text after the sign
    const char* end = nullptr;
    bool negative = false;
    bool anyDigit = false;
    bool truncated = false;  // more significant digits than the mantissa keeps
    uint64_t mantissa = 0;
    int keptDigits = 0;
    int64_t exponent = 0;  // value = mantissa * 10^exponent (before truncation)
};

void scanDigits(const char*& p, Decimal& d, bool fraction) {
    for (; isDigit(*p); ++p) {
        d.anyDigit = true;
        if (d.keptDigits < MAX_KEPT_DIGITS) {
            d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*p - '0');
            if (d.mantissa != 0) ++d.keptDigits;
            if (fraction) --d.exponent;
        } else {
            if (*p != '0') d.truncated = true;
            if (!fraction) ++d.exponent;
        }
    }
}

// An exponent is taken only when at least one digit follows the e and its sign.
void scanExponent(const char*& p, Decimal& d) {
    if (*p != 'e' && *p != 'E') return;
    const char* q = p + 1;
    bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (!isDigit(*q)) return;
    int64_t value = 0;
    for (; isDigit(*q); ++q)
        if (value < 1000000) value = value * 10 + (*q - '0');
    d.exponent += negative ? -value : value;
    p = q;
}

Decimal scan(const char* text) {
    Decimal d;
    const char* p = text;
    while (isWhiteSpace(*p)) ++p;
    d.negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    d.begin = p;
    scanDigits(p, d, false);
    if (*p == '.') {
        ++p;
        scanDigits(p, d, true);
    }
    if (!d.anyDigit) return d;
    scanExponent(p, d);
    d.end = p;
    return d;
}

double slowPath(const Decimal& d) {
    double value = 0;
    auto [end, error] = std::from_chars(d.begin, d.end, value, std::chars_format::general);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Position of the leading digit decides between overflow and underflow.
        bool overflow = d.keptDigits + d.exponent > 0;
        return overflow ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

double toDouble(const Decimal& d) {
    if (d.mantissa == 0 && !d.truncated) return 0.0;
    if (!d.truncated && d.mantissa <= EXACT_MANTISSA && d.exponent >= -22 && d.exponent <= 22) {
        double value = static_cast<double>(d.mantissa);
        return d.exponent < 0 ? value / powersOfTen[-d.exponent] : value * powersOfTen[d.exponent];
    }
    return slowPath(d);
}

}  // namespace

int32_t parseDecimalInteger(const char* text) {
    const char* p = text;
    while (isWhiteSpace(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit) value = limit;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value >= limit ? limit - 1 : value);
}

float parseDecimalFloat(const char* text) {
    Decimal d = scan(text);
    if (!d.anyDigit) return 0.0f;
    double value = toDouble(d);
    return static_cast<float>(d.negative ? -value : value);
}
