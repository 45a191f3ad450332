#include "text/decimal_number.h"
#include "text/usual_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// strtod limited to decimal notation: the C library is the reference wherever its text is a
// plain decimal number.
float reference(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DecimalFloat, ReadsLikeStrtodOnDecimalText) {
    const char* cases[] = {
        "0", "-0", "+1", "  \t1.5", "\n-2.25", "123.456789", "-0.000001", "1.", ".5", "-.5e1",
        "1e10", "1E-10", "1e+3", "3.4028235e38", "3.4028236e38", "1e39", "-1e39", "1e400",
        "1e-45", "7e-46", "1e-46", "1.4e-45", "1e-400", "2.2250738585072014e-308",
        "123456789012345678901234567890", "0.1234567890123456789012345678",
        "9007199254740993", "1.00000000000000011102230246251565404236316680908203125",
        "0.000000000000000000000000000000000000000000001", "12.5abc", "7.0e", "7.0e+",
        "8e-x", "1.2.3", "100000000000000000000000e-23", "4.9406564584124654e-324"};
    for (const char* text : cases)
        EXPECT_TRUE(sameFloat(parseDecimalFloat(text), reference(text)))
            << text << ": " << parseDecimalFloat(text) << " vs " << reference(text);
}

TEST(DecimalFloat, NonDecimalFormsAreNoNumbers) {
    const char* cases[] = {"", " ", "abc", "inf", "-infinity", "nan", "NAN(1)", "0x1p3", ".",
                           "-", "+.", "e5", "\x01"};
    for (const char* text : cases) EXPECT_TRUE(sameFloat(parseDecimalFloat(text), 0.0f)) << text;
    EXPECT_EQ(parseDecimalFloat("0x1p3"), 0.0f);  // "0", then x stops it
}

// Random decimal texts of the kinds files hold: mantissas of 1 to 25 digits, a point anywhere,
// exponents both small and near the ends of the float and double ranges.
TEST(DecimalFloat, RandomDecimalTextsRoundLikeStrtod) {
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (random() % 2) text += '-';
        int digits = 1 + static_cast<int>(random() % 25);
        int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) {
            int range = (random() % 2) ? 50 : 400;
            text += 'e' + std::to_string(static_cast<int>(random() % (2 * range)) - range);
        }
        ASSERT_TRUE(sameFloat(parseDecimalFloat(text.c_str()), reference(text.c_str()))) << text;
    }
}

// The double reading of the same texts is strtod's exactly.
TEST(DecimalDouble, RandomDecimalTextsReadLikeStrtod) {
    std::mt19937_64 random(54321);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        int digits = 1 + static_cast<int>(random() % 25);
        int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) text += 'e' + std::to_string(static_cast<int>(random() % 800) - 400);
        double expected = std::strtod(text.c_str(), nullptr);
        double value = parseDecimalDouble(text.data(), text.data() + text.size());
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
}

// What the one-pass reader is meant to take, spelt out plainly: an optional minus, 1 to 15 digits
// with at most one point, 1 to 16 characters.
bool isUsualForm(const std::string& text) {
    if (text.empty() || text.size() > 16) return false;
    size_t at = text[0] == '-' ? 1 : 0;
    std::string digits;
    int points = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '.') ++points;
        else if (text[at] >= '0' && text[at] <= '9') digits += text[at];
        else return false;
    }
    return points <= 1 && !digits.empty() && digits.size() <= 15;
}

// The one-pass reader of a whole value text must give strtod's float or decline (value
// untouched), never another value. The text ends a buffer whose bytes before it are anything
// (the reader loads them and must not let them count): digit counts around its 16-character and
// 15-digit limits, the point anywhere or twice, and characters that are no part of a usual value.
TEST(UsualDecimal, TakesTheUsualFormOrDeclines) {
    std::mt19937_64 random(777);
    const char* odd[] = {"e5", "E", "x", " ", ".", "+", "-", "\r", "\n"};
    for (int i = 0; i < 400000; ++i) {
        std::string text, allDigits;
        if (random() % 2) text += '-';
        int integerDigits = static_cast<int>(random() % 18);
        bool point = random() % 4 != 0;
        int fractionDigits = point ? static_cast<int>(random() % 18) : 0;
        for (int d = 0; d < integerDigits + fractionDigits; ++d) {
            if (point && d == integerDigits) text += '.';
            allDigits += static_cast<char>('0' + random() % 10);
            text += allDigits.back();
        }
        if (point && fractionDigits == 0) text += '.';
        if (random() % 5 == 0) {
            std::string piece = random() % 10 == 4 ? std::string(1, '\0') : odd[random() % std::size(odd)];
            text.insert(random() % (text.size() + 1), piece);
        }
        bool usual = isUsualForm(text);
        std::string bytes(32, ' ');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        bytes += text;
        const char* begin = bytes.data() + 32;
        float value = 12345.0f;
        bool taken = parseUsualDecimal(begin, begin + text.size(), value);
        double exact = 12345.0;
        ASSERT_EQ(parseUsualDecimal(begin, begin + text.size(), exact), taken) << text;
        if (taken) {
            ASSERT_TRUE(sameFloat(value, reference(text.c_str()))) << text;
            ASSERT_TRUE(sameFloat(value, parseDecimalFloat(begin, begin + text.size()))) << text;
            ASSERT_EQ(exact, std::strtod(text.c_str(), nullptr)) << text;
        } else {
            ASSERT_TRUE(sameFloat(value, 12345.0f)) << text;
        }
#if PLEXARA_SSE2
        ASSERT_EQ(taken, usual) << text;  // the usual forms are never left to the slower reader
#endif
    }
#if PLEXARA_SSE2
    // The forms writers use, at the limits.
    const char* usualForms[] = {"-12.345678", "0.5", "7", "-.25", "3.", "-0.000000", "-0",
                                "123456789.125", "999999999999999", "-900719925474.09",
                                "0.00000000000001", "-199.999999"};
    for (const char* text : usualForms) {
        std::string bytes = std::string(32, '9') + text;
        const char* begin = bytes.data() + 32;
        float value = 12345.0f;
        EXPECT_TRUE(parseUsualDecimal(begin, begin + std::strlen(text), value)) << text;
        EXPECT_TRUE(sameFloat(value, reference(text))) << text;
    }
#endif
}

TEST(DecimalInteger, ReadsLikeAtoiAndSaturates) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"0", 0},          {"  42", 42},      {"-17x", -17},       {"+8", 8},
                 {"abc", 0},        {"", 0},           {"\t\n 5", 5},       {"- 5", 0},
                 {"2147483647", 2147483647},           {"2147483648", 2147483647},
                 {"-2147483648", -2147483647 - 1},     {"-99999999999999999999", -2147483647 - 1},
                 {"99999999999999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(parseDecimalInteger(c.text), c.value) << c.text;
}

}  // namespace
