// Loading speed and memory of the DXF readers on generated files of N 3DFACE entities in the
// usual group order, beside two floors on the same file: a plain read-copy (fread into a 256 KB
// buffer) and a line-feed count over what was read, whose result is printed so that it cannot
// be optimised away. The headline is the reader users run on a file they open (DxfModel(
// OpenRequest), the reading alone), at each of the thread counts asked for; the scene reader's
// time on the same file stands beside it. Each load runs in a fresh child process, as the
// viewer's first load; the reload is a second one in the same process after the first model is
// deleted, as F1 and F5 do.
//
// Files come in two forms of group code lines: bare ("0", "8", "10", as many writers emit them)
// and padded ("  0", "  8", " 10", right-aligned in three columns). Both hold the same values:
// coordinates drawn uniformly from [-COORDINATE_RANGE, COORDINATE_RANGE) and printed with six
// decimals, so values with |x| >= 100 have nine digits (about half of them) and the rest seven
// or eight; the share actually written is counted and printed.
//
// After the 3DFACE files, the opened-model reader also reads the meshes other writers produce: a
// polyface mesh of about N faces (the smallest N asked for), and a block of 100 faces placed by
// N / 10000, N / 1000 and N / 100 inserts.
//
// The opened reader's thread count comes from PLEXARA_READ_THREADS in its process (unset: every
// core); each child sets it before its loads.
//
//   bench_dxf_load [--threads LIST] [N ...]   default: 1000000 10000000, both forms; LIST like
//                                             1,2,4,8,all (the default)
//   bench_dxf_load [--threads LIST] --file PATH   an existing file instead
//   bench_dxf_load --write-only PATH N FORM   only write a file (FORM: bare or padded)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/dxf_model.h"
#include "platform/platform.h"
#include "state/flags.h"

namespace {

constexpr int RUNS = 3;  // the median of three, interleaved, each with the file in the page cache
constexpr size_t READ_BUFFER_SIZE = 1 << 18;  // the reader's own buffer size
constexpr double COORDINATE_RANGE = 200.0;
constexpr int LONG_VALUE_DIGITS = 9;
constexpr double GOAL_MARGIN_MIB = 64.0;

// Static, not on the heap: the parent must free no large block before it forks the loads.
char writeBuffer[1 << 20];
alignas(64) char readBuffer[READ_BUFFER_SIZE];

enum class CodeForm { bare, padded };

struct FileFacts {
    long faces = 0;
    long values = 0;
    long longValues = 0;  // values of LONG_VALUE_DIGITS digits or more
    long lines = 0;
};

platform::Answer quietBox(const char*, const char*, platform::Buttons, platform::Icon, platform::Owner) {
    return platform::Answer::ok;
}

const char* formName(CodeForm form) { return form == CodeForm::bare ? "bare" : "padded"; }

bool parseForm(const char* text, CodeForm& form) {
    if (std::strcmp(text, "bare") == 0) form = CodeForm::bare;
    else if (std::strcmp(text, "padded") == 0) form = CodeForm::padded;
    else return false;
    return true;
}

bool parseCount(const char* text, long& count) {
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && count > 0;
}

// Writes micros / 10^6 with six decimals, as "%.6f" would ("-0.000005", "123.456789"); returns
// the end of the text and sets the number of digits written.
char* writeMicros(char* out, long micros, int& digits) {
    if (micros < 0) *out++ = '-';
    unsigned long magnitude = micros < 0 ? 0UL - static_cast<unsigned long>(micros) : static_cast<unsigned long>(micros);
    unsigned long whole = magnitude / 1000000, fraction = magnitude % 1000000;
    char reversed[24];
    int wholeDigits = 0;
    do {
        reversed[wholeDigits++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    digits = wholeDigits + 6;
    while (wholeDigits > 0) *out++ = reversed[--wholeDigits];
    *out++ = '.';
    for (unsigned long unit = 100000; unit > 0; unit /= 10) *out++ = static_cast<char>('0' + fraction / unit % 10);
    return out;
}

char* append(char* out, const char* text) {
    size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// Writes the file and syncs it, so that its write-back does not run during the measurement.
FileFacts generate(const std::string& path, long faces, CodeForm form) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::setvbuf(file, writeBuffer, _IOFBF, sizeof writeBuffer);
    std::mt19937_64 random(42);
    constexpr long RANGE_MICROS = static_cast<long>(COORDINATE_RANGE * 1e6);
    std::uniform_int_distribution<long> coordinate(-RANGE_MICROS, RANGE_MICROS - 1);
    bool bare = form == CodeForm::bare;
    const char* zero = bare ? "0\n" : "  0\n";
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    char face[256];  // a face's 28 lines: at most 17 + 12 * 16 bytes
    char* start = face;
    start = append(start, zero);
    start = append(start, "3DFACE\n");
    start = append(start, bare ? "8\n0\n" : "  8\n0\n");
    FileFacts facts;
    facts.faces = faces;
    std::fprintf(file, "%sSECTION\n%sENTITIES\n", zero, bare ? "2\n" : "  2\n");
    for (long i = 0; i < faces; ++i) {
        char* p = start;
        for (const char* code : codes) {
            if (!bare) *p++ = ' ';
            p = append(p, code);
            *p++ = '\n';
            int digits;
            p = writeMicros(p, coordinate(random), digits);
            *p++ = '\n';
            facts.longValues += digits >= LONG_VALUE_DIGITS;
        }
        std::fwrite(face, 1, static_cast<size_t>(p - face), file);
    }
    std::fprintf(file, "%sENDSEC\n%sEOF\n", zero, zero);
    facts.values = 12 * faces;
    facts.lines = 4 + 28 * faces + 4;
    bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (std::ferror(file) || std::fclose(file) != 0 || !written) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return facts;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long readCopyFloor(const std::string& path, double& time) {
    auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    long bytes = 0;
    for (size_t got; file && (got = std::fread(readBuffer, 1, sizeof readBuffer, file)) > 0;)
        bytes += static_cast<long>(got);
    if (file) std::fclose(file);
    time = seconds(start);
    return bytes;
}

long countLineFeeds(const char* p, size_t size) {
    long count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    while (size - i >= 16) {
        // Per-byte tallies, summed before any can pass 255.
        size_t blocks = std::min((size - i) / 16, size_t(255));
        __m128i tallies = _mm_setzero_si128();
        for (size_t block = 0; block < blocks; ++block, i += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            tallies = _mm_sub_epi8(tallies, _mm_cmpeq_epi8(bytes, feed));
        }
        __m128i sums = _mm_sad_epu8(tallies, _mm_setzero_si128());
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; i < size; ++i) count += p[i] == '\n';
    return count;
}

// Out of line so that `objdump -d` shows the counting loop under this name.
[[gnu::noinline]] long newlineCountFloor(const std::string& path, double& time) {
    auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    long lines = 0;
    for (size_t got; file && (got = std::fread(readBuffer, 1, sizeof readBuffer, file)) > 0;)
        lines += countLineFeeds(readBuffer, got);
    if (file) std::fclose(file);
    time = seconds(start);
    return lines;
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

long minorFaults() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Load {
    double time = 0;
    long faults = 0;  // minor page faults during the construction
    long peakKb = 0;  // the process's peak resident size after it
    long faces = 0;
    long capacity = 0;
    bool failed = false;
    double reloadTime = 0;  // the same, read again in the same process
    long reloadFaults = 0;
    long reloadPeakKb = 0;  // the peak over both loads
};

// The scene reader, or the reader of an opened model (whose faces each keep a look too,
// counted here as the share of a face it takes).
Load loadHere(const std::string& path, bool opened) {
    Load result;
    sceneError = false;
    OpenRequest request;
    request.path = path;
    request.withTexturePass = false;
    long faultsBefore = minorFaults();
    auto start = std::chrono::steady_clock::now();
    auto* model = opened ? new DxfModel(request) : new DxfModel(path.c_str());
    result.time = seconds(start);
    result.faults = minorFaults() - faultsBefore;
    result.peakKb = peakResidentKb();
    for (const Layer& layer : model->layers) {
        result.faces += layer.faceCount;
        result.capacity += layer.capacity() +
                           static_cast<long>(layer.looks.capacity() * sizeof(FaceLook) / sizeof(Face));
    }
    if (opened) result.failed = !model->report.error.empty();
    result.failed = result.failed || sceneError;
    delete model;
    return result;
}

// Between two loads the viewer's process frees blocks of several megabytes (decoded images, the
// GL driver's buffers), and each such free raises glibc's dynamic mmap threshold to the block's
// size, up to 32 MiB: later blocks below it come from the heap, where realloc copies. One block
// of just under 32 MiB leaves the heap as the viewer's worst case before a reload.
void freeLargeBlock() {
    static void* volatile block;  // volatile: the pair must not be optimised away
    block = std::malloc((size_t(32) << 20) - (size_t(64) << 10));
    std::free(block);
}

// The scene reader, or the opened reader on `threads` threads (0: its own choice, every core).
struct Reader {
    bool opened;
    int threads;
};

// Each load runs in a child forked from a parent that has freed no large block, so that, as in
// the viewer, it starts with a fresh heap (glibc's mmap threshold untouched, no pages left from
// an earlier load), pays its own first-touch faults and has its own peak.
Load load(const std::string& path, Reader reader) {
    Load result;
    result.failed = true;
    int channel[2];
    if (pipe(channel) != 0) return result;
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (reader.threads > 0) setenv("PLEXARA_READ_THREADS", std::to_string(reader.threads).c_str(), 1);
        else unsetenv("PLEXARA_READ_THREADS");
        Load here = loadHere(path, reader.opened);
        freeLargeBlock();
        Load again = loadHere(path, reader.opened);
        here.reloadTime = again.time;
        here.reloadFaults = again.faults;
        here.reloadPeakKb = again.peakKb;
        here.failed = here.failed || again.failed || again.faces != here.faces;
        bool sent = write(channel[1], &here, sizeof here) == static_cast<ssize_t>(sizeof here);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    Load received;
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

int allThreads() { return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))); }

// "1,2,4,8,all" into thread counts (all: every core).
bool parseThreads(const char* text, std::vector<int>& threads) {
    threads.clear();
    std::string list = text;
    for (size_t start = 0; start <= list.size();) {
        size_t comma = std::min(list.find(',', start), list.size());
        std::string item = list.substr(start, comma - start);
        long count;
        if (item == "all") threads.push_back(allThreads());
        else if (parseCount(item.c_str(), count) && count <= 1024) threads.push_back(static_cast<int>(count));
        else return false;
        start = comma + 1;
    }
    return !threads.empty();
}

// The loads of one reader on one file, and their medians.
struct Loads {
    std::vector<Load> runs;
    void add(const Load& l) { runs.push_back(l); }
    const Load& typical() {
        std::sort(runs.begin(), runs.end(), [](const Load& a, const Load& b) { return a.time < b.time; });
        return runs[runs.size() / 2];
    }
    long peakKb() const {
        long peak = 0;
        for (const Load& l : runs) peak = std::max(peak, l.peakKb);
        return peak;
    }
    long reloadPeakKb() const {
        long peak = 0;
        for (const Load& l : runs) peak = std::max(peak, l.reloadPeakKb);
        return peak;
    }
    double reloadTime() const {
        std::vector<double> times;
        for (const Load& l : runs) times.push_back(l.reloadTime);
        return median(times);
    }
    bool failed() const {
        return std::any_of(runs.begin(), runs.end(), [](const Load& l) { return l.failed; });
    }
};

void printHeader() {
    std::printf("Times: median of %d interleaved runs with the file in the page cache (the floors, the scene "
                "reader and the opened reader at each thread count take turns); xcount: load / count floor.\n"
                "long: values of %d or more digits. faults: the load's minor page faults. peak: the "
                "highest VmHWM of the loads (each in a fresh child process).\n"
                "goal: the face table with its looks + %.0f MiB. reload: a second load in the same "
                "process after the first model is deleted (F1, F5), and the peak over both.\n",
                RUNS, LONG_VALUE_DIGITS, GOAL_MARGIN_MIB);
    std::printf("%-6s %9s %8s %6s %8s %8s %8s %7s %9s %7s %6s %7s %7s %8s %8s %9s %8s\n", "form", "faces",
                "file MB", "long", "read ms", "count ms", "scene ms", "threads", "opened ms", "ns/face", "xcount",
                "xscene", "faults", "peakMiB", "goalMiB", "reload ms", "rpeakMiB");
}

std::string problems(Loads& loads, const std::string& path, long bytes, long lines, const FileFacts* facts) {
    std::string text;
    if (loads.failed()) text += "  [load failed]";
    if (bytes != static_cast<long>(std::filesystem::file_size(path))) text += "  [short read]";
    if (facts && lines != facts->lines) text += "  [expected " + std::to_string(facts->lines) + " lines]";
    if (facts && loads.typical().faces != facts->faces) text += "  [expected " + std::to_string(facts->faces) + " faces]";
    return text;
}

// The floors, the scene reader and the opened reader at each thread count, interleaved (the
// readers' order turned each run so that none always follows the same other); one row for each
// thread count. `facts` is null for a file not generated here (its faces are what the loader
// found).
void measure(const std::string& path, const char* label, const FileFacts* facts, const std::vector<int>& threads) {
    double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    long bytes = 0, lines = 0;
    std::vector<double> readTimes, countTimes;
    std::vector<Reader> readers = {{false, 0}};
    for (int count : threads) readers.push_back({true, count});
    std::vector<Loads> loads(readers.size());
    for (int run = 0; run < RUNS; ++run) {
        double time;
        bytes = readCopyFloor(path, time);
        readTimes.push_back(time);
        lines = newlineCountFloor(path, time);
        countTimes.push_back(time);
        for (size_t i = 0; i < readers.size(); ++i) {
            size_t turn = (i + static_cast<size_t>(run)) % readers.size();
            loads[turn].add(load(path, readers[turn]));
        }
    }
    double readTime = median(readTimes), countTime = median(countTimes);
    const Load& scene = loads[0].typical();
    char longShare[16] = "-";
    if (facts)
        std::snprintf(longShare, sizeof longShare, "%.1f%%",
                      100.0 * static_cast<double>(facts->longValues) / static_cast<double>(facts->values));
    for (size_t i = 1; i < readers.size(); ++i) {
        const Load& opened = loads[i].typical();
        double tableMib = static_cast<double>(sizeof(Face)) * static_cast<double>(opened.capacity) / (1 << 20);
        std::printf("%-6s %9ld %8.1f %6s %8.1f %8.1f %8.1f %7d %9.1f %7.1f %6.2f %7.2f %7ld %8.1f %8.1f %9.1f %8.1f%s%s\n",
                    label, opened.faces, megabytes, longShare, readTime * 1e3, countTime * 1e3, scene.time * 1e3,
                    readers[i].threads, opened.time * 1e3,
                    opened.time * 1e9 / static_cast<double>(std::max(opened.faces, 1L)), opened.time / countTime,
                    opened.time / scene.time, opened.faults, static_cast<double>(loads[i].peakKb()) / 1024.0,
                    tableMib + GOAL_MARGIN_MIB, loads[i].reloadTime() * 1e3,
                    static_cast<double>(loads[i].reloadPeakKb()) / 1024.0,
                    problems(loads[i], path, bytes, lines, facts).c_str(),
                    i == 1 ? problems(loads[0], path, bytes, lines, facts).c_str() : "");
    }
    std::fflush(stdout);
}

// ---- The opened-model reader on other entities --------------------------------------------

void printOpenedHeader() {
    std::printf("%-22s %7s %9s %8s %7s %7s %8s %8s\n", "opened model", "threads", "faces", "load ms", "ns/face",
                "faults", "peakMiB", "goalMiB");
}

// One row for each thread count, the loads interleaved.
std::string openedRows(const std::string& path, const std::string& label, const std::vector<int>& threads) {
    std::vector<Loads> loads(threads.size());
    for (int run = 0; run < RUNS; ++run)
        for (size_t i = 0; i < threads.size(); ++i) {
            size_t turn = (i + static_cast<size_t>(run)) % threads.size();
            loads[turn].add(load(path, {true, threads[turn]}));
        }
    std::string rows;
    for (size_t i = 0; i < threads.size(); ++i) {
        const Load& typical = loads[i].typical();
        double tableMib = static_cast<double>(sizeof(Face)) * static_cast<double>(typical.capacity) / (1 << 20);
        char row[256];
        std::snprintf(row, sizeof row, "%-22s %7d %9ld %8.1f %7.1f %7ld %8.1f %8.1f%s\n", label.c_str(), threads[i],
                      typical.faces, typical.time * 1e3,
                      typical.time * 1e9 / static_cast<double>(std::max(typical.faces, 1L)), typical.faults,
                      static_cast<double>(loads[i].peakKb()) / 1024.0, tableMib + GOAL_MARGIN_MIB,
                      loads[i].failed() ? "  [load failed]" : "");
        rows += row;
    }
    return rows;
}

FILE* createFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::setvbuf(file, writeBuffer, _IOFBF, sizeof writeBuffer);
    return file;
}

// A polyface mesh of about `faces` triangles: a wavy grid of vertices, then two face records a
// cell.
void generatePolyface(const std::string& path, long faces) {
    FILE* file = createFile(path);
    long side = static_cast<long>(std::sqrt(static_cast<double>(faces) / 2.0)) + 1;  // cells a side
    long columns = side + 1;
    std::fprintf(file, "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nMesh\n 66\n1\n 70\n64\n 71\n%ld\n 72\n%ld\n",
                 columns * columns, 2 * side * side);
    for (long i = 0; i < columns; ++i)
        for (long j = 0; j < columns; ++j)
            std::fprintf(file, "  0\nVERTEX\n  8\nMesh\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 70\n192\n", j * 0.5, i * 0.5,
                         std::sin(i * 0.1) * std::cos(j * 0.1));
    const char* record = "  0\nVERTEX\n  8\nMesh\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n%ld\n 72\n%ld\n 73\n%ld\n";
    for (long i = 0; i < side; ++i) {
        for (long j = 0; j < side; ++j) {
            long a = i * columns + j + 1, b = a + 1, c = a + columns + 1, d = a + columns;
            std::fprintf(file, record, a, b, c);
            std::fprintf(file, record, a, c, d);
        }
    }
    std::fputs("  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n", file);
    std::fclose(file);
}

// A block of `blockFaces` 3DFACEs placed by `inserts` INSERTs, each moved and turned.
void generateInserts(const std::string& path, long inserts, int blockFaces) {
    FILE* file = createFile(path);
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
        std::fprintf(file, "  0\nINSERT\n  8\nParts\n  2\nPart\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 50\n%.3f\n",
                     coordinate(random), coordinate(random), coordinate(random), coordinate(random) * 1.8);
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    std::fclose(file);
}

// The meshes and inserts of other writers.
std::string openedMeshRows(const std::string& folder, long faces, const std::vector<int>& threads) {
    std::string path = folder + "/plexara-bench-mesh.dxf";
    generatePolyface(path, faces);
    std::string rows = openedRows(path, "polyface mesh", threads);
    constexpr int BLOCK_FACES = 100;
    for (long inserts : {faces / BLOCK_FACES / 100, faces / BLOCK_FACES / 10, faces / BLOCK_FACES}) {
        if (inserts == 0) continue;
        generateInserts(path, inserts, BLOCK_FACES);
        rows += openedRows(path, std::to_string(inserts) + " inserts of 100", threads);
    }
    std::filesystem::remove(path);
    return rows;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_dxf_load [--threads LIST] [N ...]\n"
                 "       bench_dxf_load [--threads LIST] --file PATH\n"
                 "       bench_dxf_load --write-only PATH N bare|padded\n"
                 "LIST: thread counts of the opened reader, like 1,2,4,8,all (the default)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    platform::setMessageBoxSink(quietBox);
    std::vector<int> threads = {1, 2, 4, 8, allThreads()};
    int first = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--threads") == 0) {
        if (!parseThreads(argv[2], threads)) return usage();
        first = 3;
    }
    if (argc - first >= 1 && std::strcmp(argv[first], "--file") == 0) {
        if (argc - first != 2) return usage();
        const char* path = argv[first + 1];
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            std::fprintf(stderr, "bench_dxf_load: no such file: %s\n", path);
            return 1;
        }
        printHeader();
        measure(path, "file", nullptr, threads);
        return 0;
    }
    if (argc - first >= 1 && std::strcmp(argv[first], "--write-only") == 0) {
        long faces;
        CodeForm form;
        if (first != 1 || argc != 5 || !parseCount(argv[3], faces) || !parseForm(argv[4], form)) return usage();
        FileFacts facts = generate(argv[2], faces, form);
        std::printf("%s: %ld faces, %s codes, %ld lines, %.1f%% of %ld values with %d or more digits\n",
                    argv[2], faces, formName(form), facts.lines,
                    100.0 * static_cast<double>(facts.longValues) / static_cast<double>(facts.values),
                    facts.values, LONG_VALUE_DIGITS);
        return 0;
    }
    std::vector<long> counts;
    for (int i = first; i < argc; ++i) {
        long count;
        if (!parseCount(argv[i], count)) return usage();
        counts.push_back(count);
    }
    if (counts.empty()) counts = {1000000, 10000000};
    std::sort(counts.begin(), counts.end());
    std::string folder = std::filesystem::temp_directory_path().string();
    std::printf("Coordinates uniform in [%.0f, %.0f), six decimals. %d cores online.\n", -COORDINATE_RANGE,
                COORDINATE_RANGE, allThreads());
    printHeader();
    for (long n : counts) {
        for (CodeForm form : {CodeForm::bare, CodeForm::padded}) {
            std::string path = folder + "/plexara-bench-" + std::to_string(n) + "-" + formName(form) + ".dxf";
            FileFacts facts = generate(path, n, form);
            measure(path, formName(form), &facts, threads);
            std::filesystem::remove(path);
        }
    }
    printOpenedHeader();
    std::printf("%s", openedMeshRows(folder, counts.front(), threads).c_str());
    return 0;
}
