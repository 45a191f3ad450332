#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dxf/group_reader.h"
#include "test_temp_file.h"

namespace {

struct Pair {
    int code;
    std::string value;
    bool operator==(const Pair&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pair& pair) { return out << pair.code << " \"" << pair.value << '"'; }

struct Reading {
    std::vector<Pair> pairs;
    bool ended = false;
    std::string error;
};

Reading readGroups(const std::string& text) {
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
    FILE* handle = std::fopen(file.path(), "rb");
    Reading reading;
    {
        GroupReader groups(handle);
        while (groups.next()) reading.pairs.push_back({groups.code(), std::string(groups.value())});
        reading.ended = groups.ended();
        reading.error = groups.error();
    }
    std::fclose(handle);
    return reading;
}

TEST(GroupReader, ReadsPairsAsWritersWriteThem) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Pair> pairs;
    } cases[] = {
        {"bare codes", "0\nSECTION\n2\nENTITIES\n", {{0, "SECTION"}, {2, "ENTITIES"}}},
        {"padded codes", "  0\nSECTION\n 10\n1.5\n\t8\t\nA\n", {{0, "SECTION"}, {10, "1.5"}, {8, "A"}}},
        {"CR LF", "0\r\nSECTION\r\n  2\r\nENTITIES\r\n", {{0, "SECTION"}, {2, "ENTITIES"}}},
        {"comments anywhere", "999\nwritten by hand\n0\nSECTION\n999\n\n2\nX\n", {{0, "SECTION"}, {2, "X"}}},
        {"empty and blank values kept", "1\n\n1\n  a b \n", {{1, ""}, {1, "  a b "}}},
        {"signed codes", "-1\nx\n+5\ny\n", {{-1, "x"}, {5, "y"}}},
        {"last line without a line feed", "0\nEOF", {{0, "EOF"}}},
        {"a lone CR is part of the value", "1\na\rb\n", {{1, "a\rb"}}},
    };
    for (const Case& c : cases) {
        Reading reading = readGroups(c.text);
        EXPECT_EQ(reading.pairs, c.pairs) << c.name;
        EXPECT_TRUE(reading.ended) << c.name;
        EXPECT_EQ(reading.error, "") << c.name;
    }
}

TEST(GroupReader, StopsAtTheFirstFaultWithItsLine) {
    struct Case {
        std::string text;
        size_t pairsBefore;
        const char* error;
    } cases[] = {
        {"0\nA\nx1\nB\n", 1, "line 3: not a group code"},
        {"0\nA\n\nB\n", 1, "line 3: not a group code"},
        {"0\nA\n1 2\nB\n", 1, "line 3: not a group code"},
        {"0\nA\n1234567890\nB\n", 1, "line 3: not a group code"},
        {"0\nA\n8\n", 1, "line 3: the file ends after a group code"},
        {"999\nc\n999\n", 0, "line 3: the file ends after a group code"},
    };
    for (const Case& c : cases) {
        Reading reading = readGroups(c.text);
        EXPECT_EQ(reading.pairs.size(), c.pairsBefore) << c.text;
        EXPECT_FALSE(reading.ended) << c.text;
        EXPECT_EQ(reading.error, c.error) << c.text;
    }
}

// A file that cannot be read is a fault, not an empty file (a folder opened as a file reads as
// an error on Linux).
TEST(GroupReader, AReadErrorIsAFault) {
    FILE* folder = std::fopen(std::filesystem::temp_directory_path().string().c_str(), "rb");
    if (!folder) GTEST_SKIP() << "a folder cannot be opened as a file here";
    GroupReader groups(folder);
    EXPECT_FALSE(groups.next());
    EXPECT_FALSE(groups.ended());
    EXPECT_EQ(groups.error(), "line 0: cannot read the file: Is a directory");
    std::fclose(folder);
}

TEST(GroupReader, NumbersAreReadFromTheValueAlone) {
    std::string text = "10\n1.5\n20\n -2.5e3\n30\nabc\n70\n  42 \n71\n99999999999\n72\n-7\n";
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
    FILE* handle = std::fopen(file.path(), "rb");
    GroupReader groups(handle);
    double reals[] = {1.5, -2500.0, 0.0};
    for (double expected : reals) {
        ASSERT_TRUE(groups.next());
        EXPECT_EQ(groups.real(), expected);
    }
    int32_t integers[] = {42, 2147483647, -7};
    for (int32_t expected : integers) {
        ASSERT_TRUE(groups.next());
        EXPECT_EQ(groups.integer(), expected);
    }
    EXPECT_EQ(groups.lineNumber(), 12);
    std::fclose(handle);
}

// A value that is a number only in part still reads as strtod reads it, and is counted as no
// number, so that the model can say so; every form writers use for numbers is a number.
TEST(GroupReader, ValuesThatAreNoNumbersAreCounted) {
    struct Case {
        const char* value;
        double real;
        bool number;
    } cases[] = {{"1.5", 1.5, true},       {"  -2.5e3 ", -2500.0, true}, {"+.5", 0.5, true},
                 {"7.", 7.0, true},         {"1E-2", 0.01, true},         {"12345678901234567890", 12345678901234567890.0, true},
                 {"abc", 0.0, false},       {"", 0.0, false},             {"1.5x", 1.5, false},
                 {"1,5", 1.0, false},       {"1e", 1.0, false},           {".", 0.0, false},
                 {"- 1", 0.0, false},       {"1 2", 1.0, false}};
    for (const Case& c : cases) {
        std::string text = std::string("10\n") + c.value + "\n";
        TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
        FILE* handle = std::fopen(file.path(), "rb");
        {
            GroupReader groups(handle);
            ASSERT_TRUE(groups.next()) << c.value;
            EXPECT_EQ(groups.real(), c.real) << c.value;
            EXPECT_EQ(groups.real(), c.real) << c.value;  // read twice, counted once
            EXPECT_EQ(groups.notNumbers(), c.number ? 0 : 1) << c.value;
            if (!c.number) {
                EXPECT_EQ(groups.firstNotNumber(), c.value);
                EXPECT_EQ(groups.firstNotNumberLine(), 2);
            }
        }
        std::fclose(handle);
    }
}

// A number at the very end of the file is not read on into whatever the buffer held before.
TEST(GroupReader, ValueAtTheEndOfTheFileEndsThere) {
    std::string text = "10\n" + std::string(300000, '7') + "\n10\n1.5";
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
    FILE* handle = std::fopen(file.path(), "rb");
    GroupReader groups(handle);
    ASSERT_TRUE(groups.next());
    ASSERT_TRUE(groups.next());
    EXPECT_EQ(groups.real(), 1.5);
    std::fclose(handle);
}

TEST(GroupReader, LongValuesKeepTheirStart) {
    for (size_t length : {GroupReader::VALUE_LIMIT, GroupReader::VALUE_LIMIT + 1, size_t(10000), size_t(300000),
                          size_t(1) << 20}) {
        std::string value(length, 'v');
        for (size_t i = 0; i < length; i += 97) value[i] = static_cast<char>('a' + i % 26);
        Reading reading = readGroups("1\n" + value + "\r\n2\nafter\n");
        ASSERT_EQ(reading.pairs.size(), 2u) << length;
        EXPECT_EQ(reading.pairs[0].value, value.substr(0, GroupReader::VALUE_LIMIT)) << length;
        EXPECT_EQ(reading.pairs[1], (Pair{2, "after"})) << length;
        EXPECT_EQ(reading.error, "");
    }
}

// Pairs of every length up to a few hundred characters, over several buffers' worth of file, so
// that lines fall across every buffer boundary.
TEST(GroupReader, PairsAcrossBufferBoundaries) {
    std::mt19937 random(12);
    std::vector<Pair> pairs;
    std::string text;
    while (text.size() < 3u << 20) {
        Pair pair{static_cast<int>(random() % 1072), std::string(random() % 300, 'x')};
        for (char& c : pair.value) c = static_cast<char>('a' + random() % 26);
        if (pair.code == 999) continue;
        pairs.push_back(pair);
        std::string code = std::to_string(pair.code);
        text += std::string(random() % 3, ' ') + code + (random() % 2 ? "\r\n" : "\n") + pair.value +
                (random() % 2 ? "\r\n" : "\n");
    }
    Reading reading = readGroups(text);
    EXPECT_TRUE(reading.ended);
    ASSERT_EQ(reading.pairs.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) ASSERT_EQ(reading.pairs[i], pairs[i]) << i;
}

// Numbers of every usual length and a few unusual forms, at every place in the buffer: each
// reads as strtod reads its value line, and nothing after the line changes it.
TEST(GroupReader, NumbersReadLikeStrtodWhereverTheyLie) {
    std::mt19937 random(99);
    std::vector<std::string> values;
    std::string text;
    const char* odd[] = {" 1.5", "1e5", "-", ".", "1.5x", "007", "-.25", "5.", "12345678901234567890123"};
    while (text.size() < 2u << 20) {
        std::string value;
        if (random() % 10 == 0) {
            value = odd[random() % std::size(odd)];
        } else {
            if (random() % 2) value += '-';
            int digits = 1 + static_cast<int>(random() % 20);
            int point = static_cast<int>(random() % (digits + 1));
            for (int d = 0; d < digits; ++d) {
                if (d == point) value += '.';
                value += static_cast<char>('0' + random() % 10);
            }
        }
        values.push_back(value);
        text += " 10\n" + value + (random() % 2 ? "\r\n" : "\n");
        if (random() % 4 == 0) text += "  1\n" + std::string(random() % 40, '9') + "\n";  // digits after a line end
    }
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
    FILE* handle = std::fopen(file.path(), "rb");
    GroupReader groups(handle);
    size_t at = 0;
    while (groups.next()) {
        if (groups.code() != 10) continue;
        ASSERT_LT(at, values.size());
        double expected = std::strtod(values[at].c_str(), nullptr);
        double value = groups.real();
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << values[at];
        ++at;
    }
    EXPECT_EQ(at, values.size());
    std::fclose(handle);
}

// A run of numbers is taken whole or not at all; either way the pairs read on as before.
TEST(GroupReader, TakesARunOfNumbersOrNothing) {
    const int16_t codes[] = {20, 30};
    struct Case {
        const char* name;
        std::string run;  // after "10\n1\n"
        bool taken;
    } cases[] = {
        {"padded codes", " 20\n2.5\n 30\n-3\n", true},
        {"bare codes and CR LF", "20\r\n2.5\r\n30\r\n-3\r\n", true},
        {"long numbers", "20\n123456789.123456\n30\n-0.000000000001\n", true},
        {"codes padded to four, or with a zero before", "  20\n2.5\n030\n-3\n", true},
        {"another code", " 20\n2.5\n 31\n-3\n", false},
        {"a comment between", " 20\n2.5\n999\nc\n 30\n-3\n", false},
        {"a blank after the number", " 20\n2.5 \n 30\n-3\n", false},
        {"an exponent", " 20\n2.5e1\n 30\n-3\n", false},
        {"not a number", " 20\nx\n 30\n-3\n", false},
        {"a tab before the code", "\t20\n2.5\n 30\n-3\n", false},
    };
    for (const Case& c : cases) {
        std::string text = "10\n1\n" + c.run + "  0\nEOF\n999\n" + std::string(100, 'x') + "\n";
        Reading expected = readGroups(text);
        TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
        FILE* handle = std::fopen(file.path(), "rb");
        GroupReader groups(handle);
        ASSERT_TRUE(groups.next());
        double values[2] = {0, 0};
        EXPECT_EQ(groups.takeNumbers(codes, 2, values), c.taken) << c.name;
        std::vector<Pair> pairs = {expected.pairs[0]};
        if (c.taken) {
            pairs.push_back({groups.code(), std::string(groups.value())});
            EXPECT_EQ(values[0], std::strtod(expected.pairs[1].value.c_str(), nullptr)) << c.name;
            EXPECT_EQ(values[1], std::strtod(pairs.back().value.c_str(), nullptr)) << c.name;
            pairs.insert(pairs.end() - 1, expected.pairs[1]);
        }
        while (groups.next()) pairs.push_back({groups.code(), std::string(groups.value())});
        EXPECT_EQ(pairs, expected.pairs) << c.name;
        EXPECT_EQ(groups.lineNumber(), expected.pairs.size() * 2 + 2 + (c.run.find("999") != std::string::npos ? 2 : 0))
            << c.name;
        std::fclose(handle);
    }
}

}  // namespace
