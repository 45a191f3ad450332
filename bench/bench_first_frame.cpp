// Where the time to an opened model's first frame goes, in the steps the viewer takes: the
// window and GL context (a hidden window at the settings' 800 x 600), the reading of the file,
// the layer images and the vertex arrays (written straight into mapped buffer objects, so their
// upload is the same step), then the whole Viewer made as the viewer makes it (font, reading,
// arrays and GL state again), its first frame (drawn and finished: lit, two-sided, with the
// overlay), the swap, and the frame after it. Each run is a fresh child process, as the viewer is;
// the figures are medians of interleaved runs of each model. The models: a rolling terrain of
// FACES small quads (terrain_model.h) and one of a single face.
//
//   DISPLAY=:N build/bench/bench_first_frame [FACES ...]     default 1000000
//   build/bench/bench_first_frame --write-terrain PATH FACES   only write the terrain file
#include <GL/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tool_gl_context.h"
#include "model/dxf_model.h"
#include "render/opened_drawing.h"
#include "platform/platform.h"
#include "platform/tool_controls.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/program_files.h"
#include "state/settings.h"
#include "terrain_model.h"

namespace {

constexpr int RUNS = 5;

using Clock = std::chrono::steady_clock;

enum Step { contextStep, readStep, arraysStep, viewerStep, firstDraw, swapStep, nextFrame, total, STEPS };
const char* const STEP_NAMES[STEPS] = {"context", "read", "arrays", "viewer", "1st draw", "swap", "next frame",
                                       "to 1st frame"};

struct Run {
    double ms[STEPS] = {};
    long faces = 0;
    long peakKb = 0;
    bool failed = true;
};

platform::Answer quietBox(const char*, const char*, platform::Buttons, platform::Icon, platform::Owner) {
    return platform::Answer::ok;
}

double since(Clock::time_point& start) {
    auto now = Clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
}

long peakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    if (status) std::fclose(status);
    return kb;
}

// The steps in this process, from a process that has not touched GL yet. "to 1st frame" is
// the context, the Viewer, its first frame and the swap: what the viewer's start pays.
Run runHere(const std::string& path) {
    Run run;
    platform::setWindowsHidden(true);
    platform::useVirtualPointer(Settings.width / 2, Settings.height / 2);  // the camera stays put
    auto start = Clock::now();
    HiddenGlContext window("PlexaraBench", Settings.width, Settings.height, Settings.colorBits);
    if (!window.ok()) return run;
    run.ms[contextStep] = since(start);
    Files.openedModel = path;
    Files.dataFolder = PLEXARA_SOURCE_DIR "/data/";
    OpenRequest request{path, Files.dataFolder, false};
    auto* model = new DxfModel(request);
    run.ms[readStep] = since(start);
    for (const Layer& layer : model->layers) run.faces += layer.faceCount;
    bool built = model->report.error.empty();
    OpenedDrawing* drawing = built ? new OpenedDrawing(*model, request) : nullptr;
    built = built && (run.faces == 0 || drawing->arrays.byteSize() > 0);
    glFinish();
    run.ms[arraysStep] = since(start);
    delete drawing;
    delete model;
    since(start);
    sceneError = false;
    auto* shown = new Viewer();
    run.ms[viewerStep] = since(start);
    if (sceneError || !built) {
        delete shown;
        return run;
    }
    shown->drawFrame();
    glFinish();
    run.ms[firstDraw] = since(start);
    platform::swapBuffers(window.device);
    run.ms[swapStep] = since(start);
    shown->drawFrame();
    glFinish();
    platform::swapBuffers(window.device);
    run.ms[nextFrame] = since(start);
    run.ms[total] = run.ms[contextStep] + run.ms[viewerStep] + run.ms[firstDraw] + run.ms[swapStep];
    run.peakKb = peakResidentKb();
    delete shown;
    run.failed = false;
    return run;
}

Run runInChild(const std::string& path) {
    Run result;
    int channel[2];
    if (pipe(channel) != 0) return result;
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Run here = runHere(path);
        bool sent = write(channel[1], &here, sizeof here) == static_cast<ssize_t>(sizeof here);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    Run received;
    bool got = child > 0 && read(channel[0], &received, sizeof received) == static_cast<ssize_t>(sizeof received);
    close(channel[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) result = received;
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRow(const std::vector<Run>& runs) {
    bool failed = std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.failed; });
    long peakKb = 0;
    for (const Run& r : runs) peakKb = std::max(peakKb, r.peakKb);
    std::printf("%9ld", runs.front().faces);
    for (int step = 0; step < STEPS; ++step) {
        std::vector<double> times;
        for (const Run& r : runs) times.push_back(r.ms[step]);
        std::printf(" %10.1f", median(times));
    }
    std::printf(" %8.1f%s\n", static_cast<double>(peakKb) / 1024.0, failed ? "  [failed]" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    platform::setMessageBoxSink(quietBox);
    if (argc == 4 && std::strcmp(argv[1], "--write-terrain") == 0) {
        long faces = std::atol(argv[3]);
        if (faces < 1 || !writeTerrain(argv[2], faces)) {
            std::fprintf(stderr, "bench_first_frame: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000000};
    sizes.insert(sizes.begin(), 1);
    std::string folder = std::filesystem::temp_directory_path().string();
    std::vector<std::string> paths;
    for (long faces : sizes) {
        paths.push_back(folder + "/plexara-first-frame-" + std::to_string(faces) + ".dxf");
        if (faces < 1 || !writeTerrain(paths.back(), faces)) {
            std::fprintf(stderr, "bench_first_frame: cannot write %s\n", paths.back().c_str());
            return 1;
        }
    }
    std::printf("Milliseconds, medians of %d interleaved runs, each a fresh process; load average %s", RUNS,
                [] {
                    static char text[64] = "?\n";
                    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                        if (!std::fgets(text, sizeof text, f)) std::strcpy(text, "?\n");
                        std::fclose(f);
                    }
                    return text;
                }());
    std::printf("%9s", "faces");
    for (const char* name : STEP_NAMES) std::printf(" %10s", name);
    std::printf(" %8s\n", "peakMiB");
    std::vector<std::vector<Run>> runs(sizes.size());
    runInChild(paths.back());  // warm-up: the file and the driver's shaders in their caches
    for (int run = 0; run < RUNS; ++run)
        for (size_t i = 0; i < sizes.size(); ++i) {
            size_t turn = (i + static_cast<size_t>(run)) % sizes.size();
            runs[turn].push_back(runInChild(paths[turn]));
        }
    for (const auto& r : runs) printRow(r);
    for (const std::string& path : paths) std::filesystem::remove(path);
    return 0;
}
