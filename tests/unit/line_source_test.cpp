#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/scene/line_source.h"
#include "test_temp_file.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

FILE* openFile(const TempFile& file) { return std::fopen(file.path(), "rb"); }

// Pieces as text-mode fgets takes them: up to the line feed, a CR before it dropped, at most
// `limit` characters, the rest of a longer line the next piece; whole or not.
TEST(LineSource, TakesPiecesTheWayTextModeReadsThem) {
    TempFile file(bytesOf("ab\r\ncdefgh\nij\r\r\n\nlast"), ".txt");
    LineSource source;
    ASSERT_TRUE(source.open(openFile(file)));
    struct Expected {
        int limit;
        std::string text;
        bool whole;
    } pieces[] = {{9, "ab", true}, {4, "cdef", false}, {9, "gh", true}, {9, "ij\r", true},
                  {9, "", true},   {9, "last", true}};
    for (const Expected& e : pieces) {
        LineSource::Piece piece;
        ASSERT_TRUE(source.takePiece(e.limit, piece)) << e.text;
        EXPECT_EQ(std::string(piece.text, piece.length), e.text);
        EXPECT_EQ(source.lastReadWhole(), e.whole) << e.text;
    }
    LineSource::Piece piece;
    EXPECT_FALSE(source.takePiece(9, piece));  // the text has ended
    source.close();
    EXPECT_FALSE(source.isOpen());
}

// Jumping back and forth between two places far apart (beyond one buffer) reads the same
// bytes as reading straight on, and a fill that moves the unread bytes keeps their offsets.
TEST(LineSource, SeeksBetweenTwoWindowsAndFillsWithoutLosingItsPlace) {
    std::string text;
    for (int i = 0; text.size() < 3 * LineSource::BUFFER_SIZE; ++i) text += "line " + std::to_string(i) + "\n";
    TempFile file(bytesOf(text), ".txt");
    LineSource source;
    ASSERT_TRUE(source.open(openFile(file)));
    auto lineAt = [&](int64_t offset) {
        EXPECT_TRUE(source.seek(offset));
        EXPECT_EQ(source.offset(), offset);
        LineSource::Piece piece;
        EXPECT_TRUE(source.takePiece(99, piece));
        return std::string(piece.text, piece.length);
    };
    auto expected = [&](int64_t offset) {
        size_t feed = text.find('\n', static_cast<size_t>(offset));
        return text.substr(static_cast<size_t>(offset), feed - static_cast<size_t>(offset));
    };
    int64_t near = 7, far = static_cast<int64_t>(text.find('\n', 2 * LineSource::BUFFER_SIZE) + 1);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(lineAt(near), expected(near));
        EXPECT_EQ(lineAt(far), expected(far));
    }
    EXPECT_TRUE(source.fill(LineSource::BUFFER_SIZE));
    EXPECT_EQ(source.offset(), far + static_cast<int64_t>(expected(far).size()) + 1);
    EXPECT_EQ(source.offsetOf(source.cursor()), source.offset());
    EXPECT_EQ(std::string(source.cursor(), 5), text.substr(static_cast<size_t>(source.offset()), 5));
}

TEST(LineSource, ShortLinesLoseTheirLeadingSpacesOrAreLeft) {
    std::string text = "  8\n 1 0\n3DFACE\r\n" + std::string(40, 'x') + "\n";
    TempFile file(bytesOf(text), ".txt");
    LineSource source;
    ASSERT_TRUE(source.open(openFile(file)));
    char line[100];
    EXPECT_FALSE(source.takeShortLine(line));  // it reads nothing itself
    ASSERT_TRUE(source.fill(64));
    ASSERT_TRUE(source.takeShortLine(line));
    EXPECT_STREQ(line, "8");
    EXPECT_FALSE(source.takeShortLine(line));  // a space inside: left to the piece reader
    LineSource::Piece piece;
    ASSERT_TRUE(source.takePiece(99, piece));
    ASSERT_TRUE(source.takeShortLine(line));
    EXPECT_STREQ(line, "3DFACE");
    EXPECT_FALSE(source.takeShortLine(line));  // sixteen characters or more
}

// The bytes at the cursor are the file's at offset() whatever mix of takes, fills of any size and
// jumps reading makes, across buffers read ahead, dropped after a jump, or carried over.
TEST(LineSource, ReadingAheadKeepsEveryByteInPlace) {
    std::string text;
    for (int i = 0; text.size() < 5 * LineSource::BUFFER_SIZE + 123; ++i)
        text += std::string(static_cast<size_t>(i % 37), 'a' + i % 26) + "\n";
    TempFile file(bytesOf(text), ".txt");
    LineSource source;
    ASSERT_TRUE(source.open(openFile(file)));
    std::mt19937 random(99);
    const size_t wants[] = {1, 100, 640, 1024, 1025, LineSource::BUFFER_SIZE};
    for (int step = 0; step < 3000; ++step) {
        switch (random() % 16) {
        case 0:
            ASSERT_TRUE(source.seek(static_cast<int64_t>(random() % text.size())));
            break;
        case 1:
        case 2:
            source.fill(wants[random() % std::size(wants)]);
            break;
        case 3:
        case 4: {  // the whole lines of the buffer at once, as the one-pass readers take them
            std::string_view rest(source.cursor(), source.available());
            size_t feed = rest.rfind('\n');
            if (feed != std::string_view::npos) source.takeLinesTo(source.cursor() + feed + 1);
            break;
        }
        default: {
            LineSource::Piece piece;
            if (!source.takePiece(99, piece)) {
                ASSERT_EQ(source.offset(), static_cast<int64_t>(text.size()));
            }
        }
        }
        size_t at = static_cast<size_t>(source.offset());
        ASSERT_EQ(source.offsetOf(source.cursor()), source.offset());
        ASSERT_EQ(std::string(source.cursor(), source.available()), text.substr(at, source.available()))
            << "step " << step;
    }
}

size_t threadCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.exists();
    return count;
}

// The thread that reads ahead is gone once the source is closed, wherever reading stopped.
TEST(LineSource, CloseEndsTheReadAhead) {
    std::string text(3 * LineSource::BUFFER_SIZE, 'x');
    TempFile file(bytesOf(text), ".txt");
    size_t before = threadCount();
    for (size_t wanted : {size_t(1), LineSource::BUFFER_SIZE}) {
        LineSource source;
        ASSERT_TRUE(source.open(openFile(file)));
        ASSERT_TRUE(source.fill(wanted));
        EXPECT_EQ(threadCount(), before + 1);
        source.close();
        EXPECT_EQ(threadCount(), before);
        size_t left = source.available();
        source.fill(LineSource::BUFFER_SIZE + 1);
        EXPECT_EQ(source.available(), left);  // nothing is read after close
    }
}

}  // namespace
