// A model that takes long to read, started with or dropped on the window over the platform
// double: the reading's progress is swapped in, and Escape or closing the window stops it.
// POSIX pipes feed the model at the test's pace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "fake_platform.h"
#include "render/overlay_messages.h"
#include "render/viewer.h"
#include "shell/gl_window.h"
#include "shell/main_loop.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

using namespace platform;

namespace {

// What to do when the queue runs dry for the n-th time (n from 0).
std::function<void(int)> script;
int emptyPasses = 0;
void runScript() {
    int pass = emptyPasses++;
    if (script) script(pass);
}

// A model that comes only as fast as the test lets it: a pipe, written on a thread of its own.
// The first `before` faces come at once; the rest, until the reader gives up (or a limit far
// beyond its look at a stop), once let go.
class TrickledModel {
public:
    TrickledModel(const std::string& path, int before) : path(path) {
        signal(SIGPIPE, SIG_IGN);  // the reader closing its end fails the write instead
        std::remove(path.c_str());
        if (mkfifo(path.c_str(), 0600) == 0) writer = std::thread([this, before] { write(before); });
    }
    ~TrickledModel() {
        letGo();
        if (writer.joinable()) writer.join();
        std::remove(path.c_str());
    }
    void letGo() { gate = true; }

private:
    void write(int before) {
        int fd = -1;
        // Non-blocking, so that a reader that never comes cannot hold the test.
        for (int tries = 0; fd < 0 && tries < 2000; ++tries) {
            fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        fcntl(fd, F_SETFL, 0);
        const std::string face = "0\n3DFACE\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n"
                                 "12\n1.0\n22\n1.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.0\n";
        bool open = put(fd, "0\nSECTION\n2\nENTITIES\n");
        for (int i = 0; open && i < before; ++i) open = put(fd, face);
        while (open && !gate) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; open && i < 1000000; ++i) open = put(fd, face);
        if (open) put(fd, "0\nENDSEC\n0\nEOF\n");
        close(fd);
    }
    static bool put(int fd, const std::string& text) {
        return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    std::string path;
    std::atomic<bool> gate{false};
    std::thread writer;
};

// A model that takes longer than half a second to read: the window shows how far it got and
// Escape stops it. At the start nothing is shown after it, no box comes and the program ends
// with 0; over a model shown (a drop), that model stays, and Escape does not end the program.
class SlowModelTest : public testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        emptyPasses = 0;
        script = nullptr;
        fake::state().onQueueEmpty = runScript;
        folder.write("models/house.dxf", oneFaceModel());
        // Every look at the clock is a third of a second later: the reading soon counts as long.
        fake::state().counterStep = fake::state().frequency / 3;
    }
    void TearDown() override {
        script = nullptr;
        closeAnyWindow();
        Files = ProgramFiles();  // the next test, in this process, starts with the scene
    }
    int run() { return WinMain(moduleInstance(), nullptr, "", 0); }

    SceneFolder folder;
};

TEST_F(SlowModelTest, EscapeWhileTheStartsModelIsReadEndsWithZeroAndNothingShown) {
    static TrickledModel* trickle = nullptr;
    TrickledModel slow("models/slow.dxf", 5000);
    trickle = &slow;
    openModel("models/slow.dxf");
    script = [](int) {
        // Only the reading's progress has been swapped in so far: the main loop has not begun.
        EXPECT_EQ(currentViewer, nullptr);
        if (fake::state().swaps >= 1 && !keys[VK_ESCAPE]) {
            fake::post(WM_KEYDOWN, VK_ESCAPE);
            trickle->letGo();
        }
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_GE(s.swaps, 1);
    EXPECT_EQ(s.liveWindows, 0);
    EXPECT_TRUE(s.registeredClasses.empty());
    EXPECT_EQ(currentViewer, nullptr);
    EXPECT_FALSE(sceneError);
}

// A quick tap, its press and release waiting together when the reading looks, stops it too.
TEST_F(SlowModelTest, AnEscapeTapWhileTheStartsModelIsReadEndsItToo) {
    static TrickledModel* trickle = nullptr;
    static bool tapped, modelShown;
    TrickledModel slow("models/slow.dxf", 5000);
    trickle = &slow;
    tapped = modelShown = false;
    openModel("models/slow.dxf");
    script = [](int) {
        if (currentViewer) {
            modelShown = true;  // the tap was lost: the reading went on to the end
            fake::post(WM_CLOSE);
        } else if (fake::state().swaps >= 1 && !tapped) {
            fake::post(WM_KEYDOWN, VK_ESCAPE);
            fake::post(WM_KEYUP, VK_ESCAPE);
            tapped = true;
            trickle->letGo();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(tapped);
    EXPECT_FALSE(modelShown);
    EXPECT_TRUE(fake::state().boxes.empty());
}

TEST_F(SlowModelTest, ClosingTheWindowWhileTheStartsModelIsReadEndsItToo) {
    static TrickledModel* trickle = nullptr;
    TrickledModel slow("models/slow.dxf", 10);
    trickle = &slow;
    openModel("models/slow.dxf");
    script = [](int pass) {
        if (pass > 0) return;
        fake::post(WM_CLOSE);
        trickle->letGo();
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(fake::state().boxes.empty());
    EXPECT_EQ(fake::state().liveWindows, 0);
}

TEST_F(SlowModelTest, EscapeWhileADroppedModelIsReadKeepsTheModelShown) {
    static TrickledModel* trickle = nullptr;
    static bool escaped = false;
    static std::string overlayLine;
    static std::string stillShown;
    escaped = false;
    overlayLine.clear();
    stillShown.clear();
    TrickledModel slow("models/slow.dxf", 5000);
    trickle = &slow;
    openModel("models/house.dxf");
    const std::string opened = Files.openedModel;
    script = [](int pass) {
        if (pass == 0) {
            fake::drop("models/slow.dxf");
        } else if (!escaped && fake::state().swaps >= 2) {  // a frame, then the reading's progress
            fake::post(WM_KEYDOWN, VK_ESCAPE);
            trickle->letGo();
            escaped = true;
        } else if (escaped && !currentViewer->messages.lines.empty() &&
                   currentViewer->messages.lines.back().topic == "reload") {
            overlayLine = currentViewer->messages.lines.back().text;
            stillShown = currentViewer->model->report.fileName;
            fake::post(WM_CLOSE);
        } else if (pass > 100000) {
            fake::post(WM_CLOSE);  // the reading never ended: the expectations below say so
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(fake::state().boxes.empty());
    EXPECT_EQ(overlayLine, "Cannot read slow.dxf: the reading was stopped");
    EXPECT_EQ(stillShown, "house.dxf");
    EXPECT_EQ(Files.openedModel, opened);
    EXPECT_TRUE(fake::state().titles.empty());
}

}  // namespace
