#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf/byte_window.h"
#include "platform/read_ahead.h"
#include "test_temp_file.h"

namespace {

// Both readers' bytes, with and without the thread reading ahead: every byte of a file of
// several buffers once and in order, however much each fill asks for, the bytes after the data
// zero, and the end of the file no error.
TEST(ByteWindow, ReadsEveryByteOnceWithZeroesAfterTheData) {
    std::string text;
    for (size_t i = 0; text.size() < 3 * ByteWindow::BUFFER_SIZE + 777; ++i) text += std::to_string(i) + "\n";
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".txt");
    for (bool readingAhead : {false, true}) {
        for (size_t step : {size_t(1), size_t(1000), ByteWindow::BUFFER_SIZE}) {
            FILE* stream = std::fopen(file.path(), "rb");
            ASSERT_NE(stream, nullptr);
            ReadAhead ahead;
            ByteWindow window;
            ASSERT_TRUE(window.open(stream, readingAhead ? &ahead : nullptr));
            std::string read;
            while (window.fill(step)) {
                for (size_t k = 0; k < ByteWindow::FILL_ZEROES; ++k) ASSERT_EQ(window.end()[k], 0);
                size_t taken = std::min(step, window.available());
                read.append(window.cursor(), taken);
                window.take(taken);
            }
            EXPECT_TRUE(read == text) << "ahead " << readingAhead << ", step " << step;
            EXPECT_TRUE(window.drained());
            EXPECT_EQ(window.readError(), 0);
            window.stop();
            std::fclose(stream);
        }
    }
}

// A file that cannot be read ends the text with the read's error, on either path.
TEST(ByteWindow, AReadErrorEndsTheTextAndIsKept) {
    for (bool readingAhead : {false, true}) {
        FILE* folder = std::fopen(std::filesystem::temp_directory_path().string().c_str(), "rb");
        ASSERT_NE(folder, nullptr);
        ReadAhead ahead;
        ByteWindow window;
        ASSERT_TRUE(window.open(folder, readingAhead ? &ahead : nullptr));
        EXPECT_FALSE(window.fill(1));
        EXPECT_TRUE(window.drained());
        EXPECT_EQ(window.readError(), EISDIR);
        window.stop();
        std::fclose(folder);
    }
}

}  // namespace
