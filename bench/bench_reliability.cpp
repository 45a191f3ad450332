// Memory over a long run of the viewer's own window layer, Viewer and frame, driven through
// plexara-render on a copy of the bundled scene: 200 F1 switches (each makes the window, the font,
// the model and its textures anew), and a soak of 20,000 frames of random keys, buttons and
// pointer moves. Prints the resident memory at the start, after a warm-up and at the end, and the
// growth per switch and per 1,000 frames after the warm-up. Only measures and prints.
//
//   DISPLAY=:N build/bench/bench_reliability [switches, default 200] [soak frames, default 20000]
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Samples {
    long startKb = 0;   // after the first frame
    long warmKb = 0;    // after the warm-up
    long endKb = 0;     // after the last frame
};

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Runs plexara-render on the scene with the script and reads its trace as it comes, sampling
// its memory after the frames named (and at every tenth of the run, into curve). False when it
// could not be run or did not finish.
bool run(const fs::path& scene, const fs::path& script, long frames, long warmFrame, Samples& samples,
         std::vector<long>& curve) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::string frameCount = std::to_string(frames);
        execl(PLEXARA_RENDER, PLEXARA_RENDER, "--trace", "--frames", frameCount.c_str(), "--input",
              script.c_str(), scene.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* trace = fdopen(pipeEnds[0], "r");
    char line[4096];
    long frame = 0;
    // The render stops after printing the last frame's line; sample it before reading on.
    while (std::fgets(line, sizeof line, trace)) {
        if (frame == 0) samples.startKb = residentKb(child);
        if (frame == warmFrame) samples.warmKb = residentKb(child);
        if (frame == frames - 1) samples.endKb = residentKb(child);
        if ((frame + 1) % (frames / 10) == 0) curve.push_back(residentKb(child));
        ++frame;
    }
    std::fclose(trace);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && frame == frames;
}

// F1 pressed and released every other frame.
void writeSwitches(const fs::path& path, int switches) {
    std::ofstream out(path);
    for (int i = 0; i < switches; ++i) out << 2 * i << " keydown F1\n" << 2 * i + 1 << " keyup F1\n";
}

// Random input the frame reads: keys held and let go, clicks, pointer moves; never F1 or Escape.
void writeSoak(const fs::path& path, long frames) {
    static const char* keys[] = {"UP", "DOWN", "LEFT", "RIGHT", "PAGEUP", "PAGEDOWN", "SHIFT",
                                 "CONTROL", "L", "P", "N", "H", "R"};
    std::ofstream out(path);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](uint64_t range) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state % range;
    };
    for (long frame = 0; frame < frames; ++frame) {
        switch (next(6)) {
        case 0: out << frame << " keydown " << keys[next(std::size(keys))] << "\n"; break;
        case 1: out << frame << " keyup " << keys[next(std::size(keys))] << "\n"; break;
        case 2: out << frame << " pointer " << next(800) << " " << next(600) << "\n"; break;
        case 3: out << frame << (next(2) ? " lbuttondown\n" : " lbuttonup\n"); break;
        case 4: out << frame << (next(2) ? " rbuttondown\n" : " rbuttonup\n"); break;
        default: break;
        }
    }
}

void print(const char* what, const Samples& s, double unitsAfterWarmUp, const char* unit) {
    double growth = unitsAfterWarmUp > 0 ? static_cast<double>(s.endKb - s.warmKb) / unitsAfterWarmUp : 0;
    std::printf("%-22s %10.1f %10.1f %10.1f %12.2f KB per %s\n", what, s.startKb / 1024.0,
                s.warmKb / 1024.0, s.endKb / 1024.0, growth, unit);
}

// Resident memory at each tenth of the run, to tell a plateau from steady growth.
void printCurve(const std::vector<long>& curve) {
    std::printf("%-22s", "  by tenths (MB)");
    for (long kb : curve) std::printf(" %.1f", kb / 1024.0);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int switches = argc > 1 ? std::atoi(argv[1]) : 200;
    long soakFrames = argc > 2 ? std::atol(argv[2]) : 20000;
    if (switches < 20 || soakFrames < 2000) {
        std::fprintf(stderr, "usage: bench_reliability [switches >= 20] [soak frames >= 2000]\n");
        return 2;
    }
    fs::path work = fs::temp_directory_path() / ("plexara-reliability-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::copy(fs::path(PLEXARA_SOURCE_DIR) / "data", work / "data", fs::copy_options::recursive);

    std::printf("%-22s %10s %10s %10s %12s\n", "run", "start MB", "warm MB", "end MB", "growth");
    Samples samples;
    std::vector<long> curve;
    writeSwitches(work / "switches.txt", switches);
    const int warmSwitches = 10;
    if (!run(work, work / "switches.txt", 2L * switches + 2, 2L * warmSwitches, samples, curve)) {
        std::fprintf(stderr, "bench_reliability: plexara-render failed (is there a display?)\n");
        return 1;
    }
    print((std::to_string(switches) + " F1 switches").c_str(), samples, switches - warmSwitches, "switch");
    printCurve(curve);
    curve.clear();

    writeSoak(work / "soak.txt", soakFrames);
    const long warmFrames = 1000;
    if (!run(work, work / "soak.txt", soakFrames, warmFrames, samples, curve)) {
        std::fprintf(stderr, "bench_reliability: plexara-render failed on the soak\n");
        return 1;
    }
    print((std::to_string(soakFrames) + " random frames").c_str(), samples,
          static_cast<double>(soakFrames - warmFrames) / 1000.0, "1000 frames");
    printCurve(curve);
    fs::remove_all(work);
    return 0;
}
