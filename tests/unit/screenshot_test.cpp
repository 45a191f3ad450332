// F12's pictures: their names, numbers that skip every file already there (a link included),
// and the overlay line and file a press gives.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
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

// The picture is written under a hidden name and only then takes the first free number; a
// file already there, a link included, is never replaced nor followed.
TEST(Screenshot, WrittenUnderAHiddenNameThenTakesTheFirstFreeNumber) {
    TempFolder folder;
    folder.write("house-1.png", "keep 1");
    folder.write("house-3.png", "keep 3");
    std::filesystem::create_symlink("elsewhere.png", "house-5.png");  // a link to nothing yet
    const char* expected[] = {"house-2.png", "house-4.png", "house-6.png"};
    for (const char* want : expected) {
        std::string temporary;
        FILE* file = createScreenshotFile("house", temporary);
        ASSERT_NE(file, nullptr) << want;
        EXPECT_EQ(temporary.front(), '.') << temporary;
        std::fputs(want, file);
        std::fclose(file);
        EXPECT_FALSE(std::filesystem::exists(want)) << "no picture's name while it is written";
        std::string name;
        ASSERT_TRUE(publishScreenshot(temporary, "house", name)) << want;
        EXPECT_EQ(name, want);
        EXPECT_EQ(contentOf(want), want);
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
    EXPECT_EQ(contentOf("house-1.png"), "keep 1");
    EXPECT_EQ(contentOf("house-3.png"), "keep 3");
    EXPECT_FALSE(std::filesystem::exists("elsewhere.png")) << "the link was not followed";
}

TEST(Screenshot, ANameTheSystemRefusesStopsAtOnce) {
    TempFolder folder;
    std::string temporary;
    errno = 0;
    EXPECT_EQ(createScreenshotFile(std::string(300, 'x'), temporary), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    FILE* file = createScreenshotFile("x", temporary);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string name;
    EXPECT_FALSE(publishScreenshot(temporary, std::string(300, 'x'), name));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_TRUE(std::filesystem::exists(temporary)) << "the caller removes it";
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

#ifndef _WIN32  // Windows has no file size limit of a process to set
// A write the system refuses (here the process's file size limit, as a full disk would) leaves
// no file at all, and the line gives the system's reason.
TEST(Screenshot, AFailedWriteLeavesNothingAndSaysWhy) {
    resetProgramState();
    {
        SceneFolder folder;
        folder.write("house.dxf", oneFaceModel());
        Files.openedModel = "house.dxf";
        std::optional<Viewer> viewer;
        viewer.emplace();
        ASSERT_FALSE(sceneError);
        struct rlimit saved = {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 64;
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        keys[VK_F12] = 1;
        viewer->drawFrame();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().extension().string().find("png"), std::string::npos)
                << entry.path();
        EXPECT_EQ(viewer->messages.lines.back().text,
                  "Picture not saved: cannot write it in " + std::filesystem::current_path().string() +
                      ": " + std::strerror(EFBIG));
        viewer.reset();
    }
    resetProgramState();
}
#endif

}  // namespace
