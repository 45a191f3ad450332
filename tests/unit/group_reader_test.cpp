#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/group_reader.h"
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

}  // namespace
