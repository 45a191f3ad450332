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

// The eight-at-a-time reader of the usual form must give strtod's float or decline, never
// another value: digit runs across the chunk edges, around 19 digits and around 2^53.
TEST(UsualDecimal, TakesTheUsualFormOrDeclines) {
    std::mt19937_64 random(777);
    const char* tails[] = {"\n", "\r\n", "e5\n", "E", "x", " ", "\0", ".5"};
    for (int i = 0; i < 300000; ++i) {
        std::string text, allDigits;
        if (random() % 2) text += '-';
        int integerDigits = static_cast<int>(random() % 22);
        bool point = random() % 4 != 0;
        int fractionDigits = point ? static_cast<int>(random() % 22) : 0;
        for (int d = 0; d < integerDigits + fractionDigits; ++d) {
            if (point && d == integerDigits) text += '.';
            allDigits += static_cast<char>('0' + random() % 10);
            text += allDigits.back();
        }
        if (point && fractionDigits == 0) text += '.';
        std::string number = text;
        const char* tail = tails[random() % (std::size(tails) - (point ? 0 : 1))];
        text += tail;
        text.resize(text.size() + USUAL_DECIMAL_READABLE, '~');
        int digits = integerDigits + fractionDigits;
        bool usual = digits > 0 && digits <= 19 && tail[0] != 'e' && tail[0] != 'E' &&
                     std::stoull(allDigits) <= (uint64_t(1) << 53);
        float value = 12345.0f;
        size_t length = parseUsualDecimal(text.c_str(), text.c_str() + text.size(), value);
        if (!usual) {
            ASSERT_EQ(length, 0u) << number << tail;
            ASSERT_TRUE(sameFloat(value, 12345.0f)) << number;
            continue;
        }
        ASSERT_EQ(length, number.size()) << number << tail;
        ASSERT_TRUE(sameFloat(value, reference(number.c_str()))) << number;
    }
}

// The one-load reader of a whole value line takes a line only with strtod's float and the
// line's exact length, and declines (value untouched) on anything else: digit counts around its
// limits, the point at either end, tails that are no line end.
TEST(UsualDecimal, ShortValueLineIsTakenWholeOrDeclined) {
    std::mt19937_64 random(4242);
    const char* tails[] = {"\n", "\r\n", "\r", "e5\n", "x\n", " \n", "\0", ".5\n"};
    for (int i = 0; i < 200000; ++i) {
        std::string number;
        if (random() % 2) number += '-';
        int integerDigits = static_cast<int>(random() % 10);
        bool point = random() % 4 != 0;
        int fractionDigits = point ? static_cast<int>(random() % 10) : 0;
        for (int d = 0; d < integerDigits; ++d) number += static_cast<char>('0' + random() % 10);
        if (point) number += '.';
        for (int d = 0; d < fractionDigits; ++d) number += static_cast<char>('0' + random() % 10);
        // ".5" only after a point: after digits alone it would make the number go on.
        std::string tail = tails[random() % (std::size(tails) - (point ? 0 : 1))];
        std::string text = number + tail;
        text.resize(text.size() + USUAL_DECIMAL_READABLE, '~');
        float value = 12345.0f;
        size_t length = parseShortDecimalLine(text.c_str(), text.c_str() + text.size(), value);
        if (length == 0) {
            ASSERT_TRUE(sameFloat(value, 12345.0f)) << number << tail;
            continue;
        }
        ASSERT_TRUE(tail == "\n" || tail == "\r\n") << number << tail;
        ASSERT_EQ(length, number.size() + tail.size()) << number << tail;
        ASSERT_TRUE(sameFloat(value, reference(number.c_str()))) << number;
    }
#if PLEXARA_SSE2
    // The forms writers use must not be left to the slower reader.
    struct Case {
        const char* text;
        size_t length;
    } usual[] = {{"-12.345678\n", 11}, {"0.5\r\n", 5}, {"7\n", 2}, {"-.25\n", 5}, {"3.\n", 3},
                 {"-0.000000\n", 10}};
    for (const Case& c : usual) {
        std::string text = std::string(c.text) + std::string(USUAL_DECIMAL_READABLE, '~');
        float value = 12345.0f;
        EXPECT_EQ(parseShortDecimalLine(text.c_str(), text.c_str() + text.size(), value), c.length) << c.text;
        EXPECT_TRUE(sameFloat(value, reference(c.text))) << c.text;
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
