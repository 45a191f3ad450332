// An opened model read again while it is shown, over the platform double (the GL calls go
// nowhere here): F5 keeps the view, a file that cannot be read keeps the model, a change on disk
// is read by itself once it has settled, and the scene takes none of it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "camera_expect.h"
#include "fake_platform.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

namespace {

// One 2 x 2 square on layer 0 for each corner x given, in the plane z = 0.
std::string squaresAt(const std::vector<int>& xs) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int x : xs) {
        text += "0\n3DFACE\n8\n0\n";
        const int cx[4] = {x, x + 2, x + 2, x};
        const int cy[4] = {0, 0, 2, 2};
        for (int corner = 0; corner < 4; ++corner)
            text += "1" + std::to_string(corner) + "\n" + std::to_string(cx[corner]) + "\n2" +
                    std::to_string(corner) + "\n" + std::to_string(cy[corner]) + "\n3" +
                    std::to_string(corner) + "\n0\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

std::string lastLine(const Viewer& viewer) {
    return viewer.messages.lines.empty() ? std::string() : viewer.messages.lines.back().text;
}

class ModelReloadTest : public testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
    void TearDown() override {
        viewer.reset();
        resetProgramState();
    }
    Viewer& open(const std::string& text) {
        folder.write("house.dxf", text);
        Files.openedModel = "house.dxf";
        viewer.emplace();
        EXPECT_FALSE(sceneError);
        return *viewer;
    }
    void frameAfter(double seconds) {
        fake::state().counter += static_cast<int64_t>(seconds * static_cast<double>(fake::state().frequency));
        viewer->drawFrame();
    }
    // Frames of a tenth of a second, for seconds.
    void framesFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) frameAfter(0.1);
    }
    // Long enough for any change to be seen and to settle.
    void framesUntilSettled() { framesFor(ModelWatch::SETTLE_SECONDS + 2 * ModelWatch::LOOK_INTERVAL + 0.1); }
    void press(int key) {
        keys[key] = 1;
        frameAfter(0.01);
        keys[key] = 0;
    }

    SceneFolder folder;
    std::optional<Viewer> viewer;
};

TEST_F(ModelReloadTest, F5ReadsTheFileAgainAndKeepsTheViewAndTheSwitches) {
    Viewer& v = open(squaresAt({0}));
    keys[VK_UP] = 1;
    frameAfter(0.5);
    keys[VK_UP] = 0;
    press(KEY_L);
    press(KEY_P);
    press(KEY_N);
    handleWheelMessage(platform::WM_MOUSEWHEEL, uintptr_t{120} << 16);
    frameAfter(0.01);
    const Vec3 eye = v.camera->position;
    const Vec3 looking = v.camera->direction;
    const double origin[3] = {v.origin[0], v.origin[1], v.origin[2]};

    folder.write("house.dxf", squaresAt({0, 10}));
    keys[VK_F5] = 1;
    frameAfter(0.01);
    EXPECT_EQ(keys[VK_F5], 0) << "one reading for one press";
    EXPECT_EQ(v.shown->model.report.faces, 2);
    expectExactly(v.camera->position, eye, "position");
    expectExactly(v.camera->direction, looking, "direction");
    EXPECT_FALSE(v.lighting);
    EXPECT_TRUE(v.wireframe);
    EXPECT_TRUE(v.showNormals);
    EXPECT_EQ(v.speedSteps, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v.origin[k], origin[k]) << "the world stays where it was";
    EXPECT_DOUBLE_EQ(v.modelBox.half[0], 6) << "x 0 to 12";
    EXPECT_EQ(lastLine(v), "house.dxf - 2 faces, 1 layer - read again");
}

struct FailedRow {
    const char* name;
    void (*spoil)(const SceneFolder&);
    const char* line;  // what the overlay says
};

TEST_F(ModelReloadTest, AFileThatCannotBeReadKeepsTheModelAndSaysWhy) {
    const FailedRow rows[] = {
        {"gone", [](const SceneFolder&) { std::filesystem::remove("house.dxf"); },
         "Cannot open house.dxf: No such file or directory"},
        {"a folder now",
         [](const SceneFolder&) {
             std::filesystem::remove("house.dxf");
             std::filesystem::create_directory("house.dxf");
         },
         "Cannot read house.dxf again: it is not a regular file"},
        {"emptied", [](const SceneFolder& f) { f.write("house.dxf", ""); },
         "Cannot read house.dxf: the file is empty"},
        {"binary",
         [](const SceneFolder& f) {
             f.write("house.dxf", std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string("\0\0SECT", 6));
         },
         "Cannot read house.dxf: byte 22: the file ends within a group"},
        {"not DXF", [](const SceneFolder& f) { f.write("house.dxf", "\x89PNG\r\n\x1a\n"); },
         "Cannot read house.dxf: line 1: not a group code"},
    };
    for (const FailedRow& row : rows) {
        std::filesystem::remove_all("house.dxf");
        Viewer& v = open(squaresAt({0, 10}));
        const ShownModel* shown = v.shown;
        const ViewBox box = v.modelBox;
        row.spoil(folder);
        EXPECT_FALSE(v.reloadModel()) << row.name;
        EXPECT_EQ(v.shown, shown) << row.name;
        EXPECT_EQ(v.shown->model.report.faces, 2) << row.name;
        EXPECT_EQ(v.modelBox.half[0], box.half[0]) << row.name;
        EXPECT_EQ(lastLine(v), row.line) << row.name;
        frameAfter(0.01);  // and it is drawn as before
        viewer.reset();
    }
}

// A version that ends before its EOF line is one still being written: the complete one shown
// stays, and the overlay says which that is, until the file is whole again.
TEST_F(ModelReloadTest, AnIncompleteVersionNeverTakesTheCompletesPlace) {
    Viewer& v = open(squaresAt({0, 10}));
    const DxfModel* shown = v.model;
    std::string whole = squaresAt({0, 10, 20});
    std::string half = whole.substr(0, whole.size() / 2);
    half.resize(half.rfind("0\n3DFACE"));  // a writer's first half: whole faces, no end
    char at[16];
    std::tm local = {};
    localtime_r(&shown->report.readAt, &local);
    std::strftime(at, sizeof at, "%H:%M", &local);
    const std::string line = std::string("house.dxf is incomplete; still showing the version read at ") + at;
    for (const std::string& version : {half, whole.substr(0, whole.size() - 6)}) {
        folder.write("house.dxf", version);
        EXPECT_FALSE(v.reloadModel());
        EXPECT_EQ(v.model, shown);
        EXPECT_EQ(lastLine(v), line);
    }
    // The second half comes: the watch reads it once it has settled.
    folder.write("house.dxf", half);
    framesUntilSettled();
    EXPECT_EQ(v.model, shown);
    folder.write("house.dxf", whole);
    framesUntilSettled();
    EXPECT_EQ(v.model->report.faces, 3);
    EXPECT_FALSE(v.model->report.incomplete);
}

// Started with a file cut short, it is shown (with its note); a longer cut one may follow it.
TEST_F(ModelReloadTest, AnIncompleteStartIsReplacedByAnyNewerVersion) {
    std::string whole = squaresAt({0, 10, 20});
    Viewer& v = open(whole.substr(0, whole.find("0\n3DFACE\n", 40) + 9));  // the second face cut off
    EXPECT_TRUE(v.model->report.incomplete);
    EXPECT_EQ(v.model->report.faces, 1);
    folder.write("house.dxf", whole.substr(0, whole.size() - 6));
    EXPECT_TRUE(v.reloadModel());
    EXPECT_EQ(v.model->report.faces, 3);
}

TEST_F(ModelReloadTest, AChangeOnDiskIsReadOnceItHasSettled) {
    Viewer& v = open(squaresAt({0}));
    const Vec3 eye = v.camera->position;
    frameAfter(0.3);
    folder.write("house.dxf", squaresAt({0, 10}));
    framesFor(ModelWatch::SETTLE_SECONDS - 0.2);
    EXPECT_EQ(v.shown->model.report.faces, 1) << "changed a moment ago: the writer may not be done";
    framesUntilSettled();
    EXPECT_EQ(v.shown->model.report.faces, 2);
    expectExactly(v.camera->position, eye, "position");
    const ShownModel* read = v.shown;
    framesFor(2);
    EXPECT_EQ(v.shown, read) << "one version is read once";

    // Saved by writing a new file and renaming it over the old one.
    folder.write("house.new", squaresAt({0, 10, 20}));
    std::filesystem::rename("house.new", "house.dxf");
    framesUntilSettled();
    EXPECT_EQ(v.shown->model.report.faces, 3);
}

TEST_F(ModelReloadTest, AFileGoneFromDiskIsToldOnceAndTheModelStays) {
    Viewer& v = open(squaresAt({0}));
    std::filesystem::remove("house.dxf");
    framesUntilSettled();
    EXPECT_EQ(v.shown->model.report.faces, 1);
    EXPECT_EQ(lastLine(v), "Cannot open house.dxf: No such file or directory");
    v.messages.clear();
    framesFor(3);
    EXPECT_TRUE(v.messages.lines.empty()) << "not read again while nothing changes";
    folder.write("house.dxf", squaresAt({0, 10}));
    framesUntilSettled();
    EXPECT_EQ(v.shown->model.report.faces, 2) << "back again";
}

TEST_F(ModelReloadTest, TheSceneTakesNeitherF5NorF12NorChangesOnDisk) {
    viewer.emplace();
    ASSERT_FALSE(sceneError);
    const ShownModel* scene = viewer->shown;
    keys[VK_F5] = 1;
    keys[platform::VK_F12] = 1;
    frameAfter(0.01);
    folder.writeData("1.dxf", squaresAt({0, 10}));
    framesUntilSettled();
    EXPECT_EQ(viewer->shown, scene);
    EXPECT_TRUE(viewer->messages.lines.empty());
    EXPECT_FALSE(std::filesystem::exists("1-1.png"));
    EXPECT_FALSE(std::filesystem::exists("model-1.png"));
}

}  // namespace
