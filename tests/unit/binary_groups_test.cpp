#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dxf/binary_groups.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A little writer of binary groups for the cases below.
struct BinaryWriter {
    bool wide = true;
    Bytes bytes;

    void code(int c) {
        if (wide) {
            raw(static_cast<uint64_t>(c), 2);
        } else if (c < 255) {
            bytes.push_back(static_cast<uint8_t>(c));
        } else {
            bytes.push_back(0xFF);
            raw(static_cast<uint64_t>(c), 2);
        }
    }
    void raw(uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    BinaryWriter& string(int c, const std::string& text) {
        code(c);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    BinaryWriter& real(int c, double value) {
        code(c);
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        raw(bits, 8);
        return *this;
    }
    BinaryWriter& integer(int c, int64_t value, int count) {
        code(c);
        raw(static_cast<uint64_t>(value), count);
        return *this;
    }
    BinaryWriter& chunk(int c, const Bytes& data) {
        code(c);
        bytes.push_back(static_cast<uint8_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
};

struct Translation {
    std::string text;
    bool ended = false;
    std::string error;
};

// The bytes after the sentinel, read as text in pieces of `room` characters.
Translation translate(const Bytes& bytes, size_t headLength = 0, size_t room = 1 << 16, size_t limit = 4096) {
    // A temporary file rather than fmemopen, which Windows' C library lacks.
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data() + headLength, 1, bytes.size() - headLength, file);
    std::rewind(file);
    Translation result;
    {
        BinaryGroupText groups(file, reinterpret_cast<const char*>(bytes.data()), headLength, 22, limit);
        std::vector<char> out(room);
        while (size_t got = groups.read(out.data(), room)) result.text.append(out.data(), got);
        result.ended = groups.ended();
        result.error = groups.error();
    }
    std::fclose(file);
    return result;
}

TEST(BinaryGroups, EveryValueFormReadsAsItsText) {
    for (bool wide : {true, false}) {
        BinaryWriter w{wide, {}};
        w.string(0, "SECTION").string(2, "ENTITIES").real(10, 1.5).real(20, -0.1).real(30, 1e-300).real(40, 2.5e20);
        w.integer(62, -7, 2).integer(70, 65535, 2).integer(90, -2, 4).integer(160, 1LL << 40, 8);
        w.integer(290, 1, 1).chunk(310, {0x00, 0xAB, 0x1F}).string(999, "a comment").real(1010, 3);
        w.integer(1071, 123456789, 4).string(1000, "x");
        Translation t = translate(w.bytes);
        EXPECT_EQ(t.text,
                  "0\nSECTION\n2\nENTITIES\n10\n1.5\n20\n-0.1\n30\n1e-300\n40\n2.5e+20\n"
                  "62\n-7\n70\n-1\n90\n-2\n160\n1099511627776\n290\n1\n310\n00AB1F\n999\na comment\n1010\n3\n"
                  "1071\n123456789\n1000\nx\n")
            << (wide ? "two-byte codes" : "one-byte codes");
        EXPECT_TRUE(t.ended);
        EXPECT_EQ(t.error, "");
    }
}

TEST(BinaryGroups, CodeWidthComesFromTheFirstGroup) {
    struct Case {
        Bytes head;
        bool wide;
    } cases[] = {
        {{0x00, 'S'}, false},  {{0x00, 0x00, 'S'}, true}, {{0xFF, 0xE7, 0x03}, false},
        {{0xE7, 0x03, 'a'}, true}, {{}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(hasWideCodes(c.head.data(), c.head.size()), c.wide);
}

TEST(BinaryGroups, StringsCannotBreakTheirLineAndLongValuesAreCut) {
    BinaryWriter w;
    w.string(1, "two\nlines\r").string(3, std::string(70000, 'a') + "b").string(1, "after").chunk(310, Bytes(200, 0xFF));
    Translation t = translate(w.bytes, 0, 1 << 16, 100);
    EXPECT_EQ(t.text, "1\ntwo lines \n3\n" + std::string(100, 'a') + "\n1\nafter\n310\n" + std::string(100, 'F') + "\n");
    EXPECT_TRUE(t.ended) << t.error;
}

TEST(BinaryGroups, TheTextIsTheSameInWhateverPiecesItIsTaken) {
    BinaryWriter w;
    for (int i = 0; i < 3000; ++i) w.string(0, "LINE").real(10, i * 0.25).integer(62, i % 256, 2).string(8, std::to_string(i));
    Translation whole = translate(w.bytes);
    for (size_t head : {0, 1, 7, 1000})
        for (size_t room : {1, 7, 5000, 70000}) {
            Translation pieces = translate(w.bytes, head, room, 4096);
            EXPECT_EQ(pieces.text, whole.text) << head << " " << room;
            EXPECT_TRUE(pieces.ended);
        }
}

TEST(BinaryGroups, FaultsEndTheReadingAfterEveryGroupBeforeThem) {
    BinaryWriter good;
    good.string(0, "LINE").real(10, 2);
    struct Case {
        const char* name;
        Bytes tail;
        const char* error;
    } cases[] = {
        {"a double cut short", {10, 0, 1, 2, 3}, "byte 39: the file ends within a group"},
        {"a string without its end", {1, 0, 'a', 'b'}, "byte 39: the file ends within a group"},
        {"half a code", {10}, "byte 39: the file ends within a group"},
        {"a chunk cut short", {0x36, 0x01, 5, 1, 2}, "byte 39: the file ends within a group"},
        {"a code of no known form", {0xB4, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}, "byte 39: group code 180 has no known value form"},
    };
    for (const Case& c : cases) {
        Bytes bytes = good.bytes;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        Translation t = translate(bytes);
        EXPECT_EQ(t.text, "0\nLINE\n10\n2\n") << c.name;
        EXPECT_EQ(t.error, c.error) << c.name;
        EXPECT_FALSE(t.ended) << c.name;
    }
}

TEST(BinaryGroups, SentinelIsRecognisedWhole) {
    std::string sentinel(BINARY_DXF_SENTINEL, BINARY_DXF_SENTINEL_SIZE);
    EXPECT_TRUE(startsBinaryDxf(sentinel.data(), sentinel.size()));
    EXPECT_FALSE(startsBinaryDxf(sentinel.data(), sentinel.size() - 1));
    EXPECT_FALSE(startsBinaryDxf("AutoCAD Binary DXF\n\x1a", 21));
}

}  // namespace
