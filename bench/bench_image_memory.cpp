// Peak memory and time of texture creation for image files of a few dozen or hundred bytes that
// declare huge pictures: a run-length BMP of 9000 × 9000, greyscale JPEGs of 16384 × 16384
// (baseline and progressive) and a colour JPEG of 9000 × 9000. Each case runs once for a single
// texture (the layer creator alone) and once as the texture pass of a model with 20 such layers,
// and the BMP once more with 30 layers (past the pass's budget), each run in a fresh process of
// its own (this program again, with --child), so that every peak (VmHWM) is that run's alone. A
// run whose resident memory passes the ceiling is stopped. Only measures and prints.
//
//   DISPLAY=:N build/bench/bench_image_memory [--ceiling-mb N, default 6144]
#include <GL/gl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/support/image_bombs.h"
#include "app/tool_gl_context.h"
#include "image/texture.h"
#include "model/dxf_model.h"
#include "render/layer_textures.h"
#include "platform/platform.h"
#include "state/flags.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MANY_LAYERS = 20;
constexpr int MOST_LAYERS = 30;  // the files written for each case

struct Case {
    const char* stem;  // file stem; layer k reads data/<stem>NN.<extension>
    const char* extension;
    const char* label;
    bombs::Bytes (*make)();
};

const Case CASES[] = {
    {"rle", "bmp", "RLE8 BMP 9000 x 9000", [] { return bombs::runLengthBmp(9000, 9000); }},
    {"grey", "jpg", "grey JPEG 16384 x 16384", [] { return bombs::enlargedJpeg(16384, 16384, 1); }},
    {"colour", "jpg", "colour JPEG 9000 x 9000", [] { return bombs::enlargedJpeg(9000, 9000, 3); }},
    {"prog", "jpg", "progressive grey JPEG 16384 x 16384",
     [] { return bombs::enlargedJpeg(16384, 16384, 1, true); }},
};

const Case* findCase(const char* stem) {
    for (const Case& c : CASES)
        if (std::strcmp(c.stem, stem) == 0) return &c;
    return nullptr;
}

std::string fileName(const Case& c, int layer) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.%s", c.stem, layer, c.extension);
    return name;
}

// A field of /proc/<pid>/status in kB, or -1.
long statusKb(pid_t pid, const char* field) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (!file) return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return value;
}

int boxCount = 0;
platform::Answer countBox(const char*, const char*, platform::Buttons, platform::Icon,
                          platform::Owner) {
    ++boxCount;
    return platform::Answer::ok;
}

// Level 0 of the bound texture, "w x h".
std::string boundSize() {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    return std::to_string(width) + "x" + std::to_string(height);
}

// The measured run, in the folder holding data/. Prints one line for the parent:
// RESULT startKb peakKb afterKb seconds textured boxes size
int runChild(const Case& c, int layers) {
    HiddenGlContext gl("PlexaraBenchImages", 64, 64, 24);
    if (!gl.ok()) {
        std::fprintf(stderr, "no GL: %s\n", gl.error());
        return 2;
    }
    platform::setMessageBoxSink(countBox);
    const pid_t self = getpid();
    const long startKb = statusKb(self, "VmHWM");
    int textured = 0;
    std::string size = "-";
    double seconds = 0;
    if (layers == 1) {
        const std::string path = "data/" + fileName(c, 1);
        uint32_t texture = 0;
        const Clock::time_point begin = Clock::now();
        const bool made = std::strcmp(c.extension, "bmp") == 0
                              ? createMipmapTextureFromBmp(path.c_str(), &texture)
                              : createMipmapTextureFromJpeg(path.c_str(), &texture);
        seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        if (made) {
            ++textured;
            size = boundSize();
        }
        std::printf("RESULT %ld %ld %ld %.3f %d %d %s\n", startKb, statusKb(self, "VmHWM"),
                    statusKb(self, "VmRSS"), seconds, textured, boxCount, size.c_str());
        if (made) glDeleteTextures(1, &texture);
        return 0;
    }
    DxfModel model("no-such-bench-model.dxf");
    sceneError = false;
    boxCount = 0;
    for (int i = 0; i < layers; ++i) {
        std::string name = fileName(c, i + 1);
        name[name.find('.')] = '_';
        std::snprintf(model.layers[i].name, sizeof model.layers[i].name, "%s", name.c_str());
        model.layers[i].named = true;
    }
    LayerTextures textures;
    const Clock::time_point begin = Clock::now();
    textures.assignScene(model);
    seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    for (int i = 0; i < layers; ++i) {
        if (!textures.of(i).textured) continue;
        if (textured++ == 0) {
            glBindTexture(GL_TEXTURE_2D, textures.of(i).texture);
            size = boundSize();
        }
    }
    std::printf("RESULT %ld %ld %ld %.3f %d %d %s\n", startKb, statusKb(self, "VmHWM"),
                statusKb(self, "VmRSS"), seconds, textured, boxCount, size.c_str());
    return 0;
}

struct Outcome {
    bool finished = false;
    bool stopped = false;  // passed the ceiling
    long startKb = 0, peakKb = 0, afterKb = 0;
    double seconds = 0;
    int textured = 0, boxes = 0;
    char size[32] = "-";
};

// Runs one case in a child process, watching its resident memory every 10 ms.
Outcome runCase(const char* self, const std::string& folder, const Case& c, int layers,
                long ceilingKb) {
    Outcome outcome;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return outcome;
    const Clock::time_point begin = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const std::string count = std::to_string(layers);
        if (chdir(folder.c_str()) != 0) _exit(2);
        execl(self, self, "--child", c.stem, count.c_str(), static_cast<char*>(nullptr));
        _exit(2);
    }
    close(pipeEnds[1]);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        const long resident = statusKb(child, "VmRSS");
        const long peak = statusKb(child, "VmHWM");
        if (peak > outcome.peakKb) outcome.peakKb = peak;
        if (resident > ceilingKb) {
            outcome.stopped = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            outcome.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            break;
        }
        usleep(10000);
    }
    char line[256] = {};
    FILE* reading = fdopen(pipeEnds[0], "r");
    while (reading && std::fgets(line, sizeof line, reading)) {
        if (std::sscanf(line, "RESULT %ld %ld %ld %lf %d %d %31s", &outcome.startKb, &outcome.peakKb,
                        &outcome.afterKb, &outcome.seconds, &outcome.textured, &outcome.boxes,
                        outcome.size) == 7)
            outcome.finished = true;
    }
    if (reading) std::fclose(reading);
    return outcome;
}

bool writeCaseFiles(const Case& c) {
    const bombs::Bytes bytes = c.make();
    for (int i = 1; i <= MOST_LAYERS; ++i)
        if (!bombs::writeFile("data/" + fileName(c, i), bytes)) return false;
    std::printf("%-36s %zu bytes\n", c.label, bytes.size());
    return true;
}

double megabytes(long kb) { return static_cast<double>(kb) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const Case* c = findCase(argv[2]);
        return c ? runChild(*c, std::atoi(argv[3])) : 2;
    }
    long ceilingMb = 6144;
    if (argc == 3 && std::strcmp(argv[1], "--ceiling-mb") == 0) ceilingMb = std::atol(argv[2]);

    char folderTemplate[] = "/tmp/plexara_bench_images_XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    if (chdir(folder.c_str()) != 0 || !std::filesystem::create_directory("data")) return 1;
    for (const Case& c : CASES)
        if (!writeCaseFiles(c)) return 1;

    std::printf("\nceiling %ld MB; memory in MB (VmHWM at start, peak VmHWM, VmRSS after)\n\n", ceilingMb);
    std::printf("| case | layers | textured | level 0 | time | start | peak | after |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : CASES) {
        // The BMP, quickest of the cases, also shows the pass's budget refusing layers.
        const bool pastBudget = &c == &CASES[0];
        for (int layers : {1, MANY_LAYERS, MOST_LAYERS}) {
            if (layers == MOST_LAYERS && !pastBudget) continue;
            const Outcome o = runCase(self, folder, c, layers, ceilingMb * 1024);
            if (o.stopped) {
                std::printf("| %s | %d | stopped | - | %.2f s | - | > %.0f | - |\n", c.label, layers,
                            o.seconds, megabytes(ceilingMb * 1024));
            } else if (!o.finished) {
                std::printf("| %s | %d | failed to run | | | | | |\n", c.label, layers);
            } else {
                std::printf("| %s | %d | %d | %s | %.2f s | %.0f | %.0f | %.0f |\n", c.label, layers,
                            o.textured, o.size, o.seconds, megabytes(o.startKb), megabytes(o.peakKb),
                            megabytes(o.afterKb));
            }
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
