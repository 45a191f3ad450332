// Loading speed and memory of the DXF reader on generated files of N 3DFACE entities in the
// usual group order (coordinates with six decimals), beside the floor of a plain scan of the
// same file (read it and count line feeds with memchr), and of the opened-model reader on the
// same file; then the opened-model reader on the meshes other writers produce (a polyface mesh,
// a block placed by many inserts) of as many faces as the largest N.
//
//   bench_dxf_load [N ...]        default: 10000 100000 1000000
//   bench_dxf_load --file PATH    an existing file instead
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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

// ---- The opened-model reader --------------------------------------------------------------

struct OpenedLoad {
    double seconds = 0;  // the best of RUNS
    long faces = 0;
    double peakMb = 0;   // of a process that did nothing else
    double tableMb = 0;  // faces and their looks, as allocated
};

// Each in a child process of its own, so that its peak memory is its own.
OpenedLoad timeOpened(const std::string& path) {
    int channel[2];
    if (pipe(channel) != 0) std::exit(1);
    pid_t child = fork();
    if (child == 0) {
        OpenedLoad load;
        load.seconds = 1e9;
        for (int run = 0; run < RUNS; ++run) {
            OpenRequest request;
            request.path = path;
            request.withTexturePass = false;
            auto start = std::chrono::steady_clock::now();
            auto* model = new DxfModel(request);
            load.seconds = std::min(load.seconds, seconds(start));
            long capacity = 0;
            for (const Layer& layer : model->layers) capacity += layer.capacity() + static_cast<long>(layer.looks.capacity() * 4 / 60);
            load.faces = model->report.faces;
            load.tableMb = 60.0 * static_cast<double>(capacity) / 1e6;
            delete model;
        }
        load.peakMb = static_cast<double>(peakResidentKb()) / 1024.0;
        if (write(channel[1], &load, sizeof load) != sizeof load) _exit(1);
        _exit(0);
    }
    close(channel[1]);
    OpenedLoad load;
    if (read(channel[0], &load, sizeof load) != sizeof load) load.seconds = -1;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return load;
}

void printOpened(const char* label, const OpenedLoad& opened, double sceneLoad) {
    std::printf("%-22s %9ld faces  opened %7.3f s  %10.0f faces/s  x %4.2f the scene reader  "
                "peak RSS %7.1f MB (table %6.1f MB + 64 MB = %6.1f)\n",
                label, opened.faces, opened.seconds, static_cast<double>(opened.faces) / opened.seconds,
                opened.seconds / sceneLoad, opened.peakMb, opened.tableMb, opened.tableMb + 64.0);
}

FILE* createFile(const std::string& path, std::vector<char>& buffer) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    buffer.resize(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    return file;
}

// A polyface mesh of about `faces` triangles: a wavy grid of vertices, then two face records a cell.
void generatePolyface(const std::string& path, long faces) {
    std::vector<char> buffer;
    FILE* file = createFile(path, buffer);
    long side = static_cast<long>(std::sqrt(static_cast<double>(faces) / 2.0)) + 1;  // cells a side
    long columns = side + 1;
    std::fprintf(file, "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nMesh\n 66\n1\n 70\n64\n 71\n%ld\n 72\n%ld\n",
                 columns * columns, 2 * side * side);
    for (long i = 0; i < columns; ++i)
        for (long j = 0; j < columns; ++j)
            std::fprintf(file, "  0\nVERTEX\n  8\nMesh\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 70\n192\n", j * 0.5, i * 0.5,
                         std::sin(i * 0.1) * std::cos(j * 0.1));
    for (long i = 0; i < side; ++i) {
        for (long j = 0; j < side; ++j) {
            long a = i * columns + j + 1, b = a + 1, c = a + columns + 1, d = a + columns;
            std::fprintf(file, "  0\nVERTEX\n  8\nMesh\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n%ld\n 72\n%ld\n 73\n%ld\n", a, b, c);
            std::fprintf(file, "  0\nVERTEX\n  8\nMesh\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n%ld\n 72\n%ld\n 73\n%ld\n", a, c, d);
        }
    }
    std::fputs("  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n", file);
    std::fclose(file);
}

// A block of `blockFaces` 3DFACEs placed by `inserts` INSERTs, each moved and turned.
void generateInserts(const std::string& path, long inserts, int blockFaces) {
    std::vector<char> buffer;
    FILE* file = createFile(path, buffer);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::fputs("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nPart\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n", file);
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    for (int i = 0; i < blockFaces; ++i) {
        std::fputs("  0\n3DFACE\n  8\n0\n", file);
        for (const char* code : codes) std::fprintf(file, " %s\n%.6f\n", code, coordinate(random) * 0.01);
    }
    std::fputs("  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n", file);
    for (long i = 0; i < inserts; ++i)
        std::fprintf(file, "  0\nINSERT\n  8\nParts\n  2\nPart\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 50\n%.3f\n", coordinate(random),
                     coordinate(random), coordinate(random), coordinate(random) * 1.8);
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    std::fclose(file);
}

// The meshes and inserts of other writers, beside the scene reader on a 3DFACE file of as many
// faces.
void compareOpenedMeshes(const std::string& folder, long faces, double sceneLoad) {
    std::string polyface = folder + "/plexara-bench-polyface.dxf";
    generatePolyface(polyface, faces);
    printOpened("polyface mesh", timeOpened(polyface), sceneLoad);
    std::filesystem::remove(polyface);
    constexpr int BLOCK_FACES = 100;
    for (long inserts : {faces / BLOCK_FACES / 100, faces / BLOCK_FACES / 10, faces / BLOCK_FACES}) {
        if (inserts == 0) continue;
        std::string placed = folder + "/plexara-bench-inserts.dxf";
        generateInserts(placed, inserts, BLOCK_FACES);
        printOpened((std::to_string(inserts) + " inserts x 100").c_str(), timeOpened(placed), sceneLoad);
        std::filesystem::remove(placed);
    }
}

double measure(const std::string& path, const char* label) {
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
    printOpened("  the same, opened", timeOpened(path), load);
    return load;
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
    double largestLoad = 0;
    for (long n : counts) {
        std::string path = folder + "/plexara-bench-" + std::to_string(n) + ".dxf";
        generate(path, n);
        largestLoad = measure(path, (std::to_string(n) + " faces").c_str());
        std::filesystem::remove(path);
    }
    compareOpenedMeshes(folder, counts.back(), largestLoad);
    return 0;
}
