// Loading speed and memory of the DXF reader on generated files of N 3DFACE entities in the
// usual group order (coordinates with six decimals), beside the floor of a plain scan of the
// same file (read it and count line feeds with memchr).
//
//   bench_dxf_load [N ...]        default: 10000 100000 1000000
//   bench_dxf_load --file PATH    an existing file instead
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/dxf_model.h"
#include "platform/platform.h"
#include "state/flags.h"

namespace {

constexpr int RUNS = 3;  // the best of three, each after the file is in the page cache

platform::Answer quietBox(const char*, const char*, platform::Buttons, platform::Icon, platform::Owner) {
    return platform::Answer::ok;
}

void generate(const std::string& path, long faces) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> buffer(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", file);
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    for (long i = 0; i < faces; ++i) {
        std::fputs("  0\n3DFACE\n  8\n0\n", file);
        for (const char* code : codes) std::fprintf(file, " %s\n%.6f\n", code, coordinate(random));
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    std::fclose(file);
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double scanFloor(const std::string& path, long& lines) {
    std::vector<char> buffer(1 << 18);
    auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    lines = 0;
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
        const char* p = buffer.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
            ++lines;
            ++p;
        }
    }
    std::fclose(file);
    return seconds(start);
}

long peakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    if (status) std::fclose(status);
    if (kb < 0) {
        rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        kb = usage.ru_maxrss;
    }
    return kb;
}

void measure(const std::string& path, const char* label) {
    double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    long lines = 0;
    double floor = 1e9, load = 1e9;
    long faces = 0, capacity = 0;
    bool failed = false;
    for (int run = 0; run < RUNS; ++run) floor = std::min(floor, scanFloor(path, lines));
    for (int run = 0; run < RUNS; ++run) {
        sceneError = false;
        auto start = std::chrono::steady_clock::now();
        auto* model = new DxfModel(path.c_str(), false);
        load = std::min(load, seconds(start));
        faces = capacity = 0;
        for (const Layer& layer : model->layers) {
            faces += layer.faceCount;
            capacity += layer.capacity();
        }
        failed = failed || sceneError;
        delete model;
    }
    double tableMb = 60.0 * static_cast<double>(capacity) / 1e6;
    std::printf("%-10s %8.1f MB %9ld faces  load %7.3f s  %7.0f MB/s  %10.0f faces/s  "
                "floor %6.3f s  ratio %5.1f  peak RSS %7.1f MB (table %6.1f MB + 64 MB = %6.1f)%s\n",
                label, megabytes, faces, load, megabytes / load, static_cast<double>(faces) / load,
                floor, load / floor, static_cast<double>(peakResidentKb()) / 1024.0, tableMb,
                tableMb + 64.0, failed ? "  [sceneError]" : "");
}

}  // namespace

int main(int argc, char** argv) {
    platform::setMessageBoxSink(quietBox);
    if (argc == 3 && std::strcmp(argv[1], "--file") == 0) {
        measure(argv[2], "file");
        return 0;
    }
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {10000, 100000, 1000000};
    std::sort(counts.begin(), counts.end());  // so that the peak after each run is that run's
    std::string folder = std::filesystem::temp_directory_path().string();
    for (long n : counts) {
        std::string path = folder + "/plexara-bench-" + std::to_string(n) + ".dxf";
        generate(path, n);
        measure(path, (std::to_string(n) + " faces").c_str());
        std::filesystem::remove(path);
    }
    return 0;
}
