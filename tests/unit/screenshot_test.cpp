// F12's pictures: their names, numbers that skip every file already there (a link included),
// and the overlay line and file a press gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fake_platform.h"
#include "render/screenshot.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "test_scene_folder.h"
#include "test_temp_folder.h"
#include "unit_program_state.h"

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Screenshot, NamedAfterTheModelWithoutItsEnding) {
    struct Row {
        const char* model;
        const char* stem;
    };
    for (Row row : {Row{"house.dxf", "house"}, Row{"models/House.DXF", "House"}, Row{"a.b.dxf", "a.b"},
                    Row{"notes.txt", "notes.txt"}, Row{"dxf", "dxf"}, Row{".dxf", "model"},
                    Row{"/dev/fd/63", "63"}})
        EXPECT_EQ(screenshotStem(row.model), row.stem) << row.model;
}

TEST(Screenshot, TakesTheFirstFreeNumberAndNeverAFileThatIsThere) {
    TempFolder folder;
    folder.write("house-1.png", "keep 1");
    folder.write("house-3.png", "keep 3");
    std::filesystem::create_symlink("elsewhere.png", "house-5.png");  // a link to nothing yet
    std::string name;
    const char* expected[] = {"house-2.png", "house-4.png", "house-6.png"};
    for (const char* want : expected) {
        FILE* file = createScreenshotFile("house", name);
        ASSERT_NE(file, nullptr) << want;
        std::fclose(file);
        EXPECT_EQ(name, want);
    }
    EXPECT_EQ(contentOf("house-1.png"), "keep 1");
    EXPECT_EQ(contentOf("house-3.png"), "keep 3");
    EXPECT_FALSE(std::filesystem::exists("elsewhere.png")) << "the link was not followed";
}

TEST(Screenshot, ANameTheSystemRefusesStopsAtOnce) {
    TempFolder folder;
    std::string name;
    errno = 0;
    EXPECT_EQ(createScreenshotFile(std::string(300, 'x'), name), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(name, std::string(300, 'x') + "-1.png");
}

// Over the double the picture read back is black; what matters here is the file and the line.
TEST(Screenshot, F12SavesThePictureAndSaysWhere) {
    resetProgramState();
    {
        SceneFolder folder;
        folder.write("house.dxf", oneFaceModel());
        folder.write("house-1.png", "keep");
        Files.openedModel = "house.dxf";
        std::optional<Viewer> viewer;
        viewer.emplace();
        ASSERT_FALSE(sceneError);
        keys[VK_F12] = 1;
        viewer->drawFrame();
        EXPECT_EQ(keys[VK_F12], 0);
        ASSERT_TRUE(std::filesystem::exists("house-2.png"));
        EXPECT_EQ(contentOf("house-2.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(contentOf("house-1.png"), "keep");
        EXPECT_EQ(viewer->messages.lines.back().text,
                  "Saved house-2.png in " + std::filesystem::current_path().string());
        viewer.reset();
    }
    resetProgramState();
}

}  // namespace
