// plexara-render's pictures: a file that cannot be written says why, in the system's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/png_file.h"

namespace {

TEST(PngFile, AFailureCarriesTheSystemsReason) {
    const std::vector<unsigned char> pixels(4 * 4 * 3, 128);
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/nonexistent-folder/x.png", "cannot open /nonexistent-folder/x.png for writing: No such file or directory"},
        {"/dev/full", "cannot write /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(c.path, 4, 4, pixels, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
