// Reading an opened model's entities on several threads.
#include "dxf/parallel_reading.h"

// The stretches are read through glibc's fopencookie, pread and a mapping of the file; where
// they are missing (Windows) one thread reads every file.
#ifdef __GLIBC__
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dxf/binary_groups.h"
#include "dxf/entity_reader.h"
#include "dxf/entity_stretches.h"
#include "dxf/group_reader.h"
#include "model/dxf_model.h"

namespace {

constexpr int THREAD_LIMIT = 256;
// Put after a stretch that is not the last: its last entity ends at a code 0 as it would at
// the next stretch's first, and the section's end tells the reader the stretch is done.
constexpr char STRETCH_END[] = "0\nENDSEC\n";
constexpr uint64_t STRETCH_END_SIZE = sizeof STRETCH_END - 1;

// A stretch of the file, then STRETCH_END when it has one, read through a FILE of its own.
struct StretchInput {
    int fd;
    uint64_t at;
    uint64_t end;
    uint64_t endMarkLeft;
};

ssize_t readStretchInput(void* cookie, char* buffer, size_t size) {
    auto* input = static_cast<StretchInput*>(cookie);
    if (input->at < input->end) {
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, input->end - input->at));
        ssize_t got = pread(input->fd, buffer, wanted, static_cast<off_t>(input->at));
        if (got > 0) input->at += static_cast<uint64_t>(got);
        return got;  // 0 when the file got shorter: the stretch then ends early and is refused
    }
    size_t mark = static_cast<size_t>(std::min<uint64_t>(size, input->endMarkLeft));
    std::memcpy(buffer, STRETCH_END + (STRETCH_END_SIZE - input->endMarkLeft), mark);
    input->endMarkLeft -= mark;
    return static_cast<ssize_t>(mark);
}

// A stretch with its own reader and model, kept until it is taken over.
struct Stretch {
    StretchInput input = {};
    uint64_t begin = 0;  // in the file
    uint64_t size = 0;   // of what its reader reads, the end mark included
    bool last = false;
    bool ok = false;
    bool whole = false;  // the last: the file's EOF line was reached
    FILE* file = nullptr;
    DxfModel model;
    std::unique_ptr<GroupReader> groups;
    std::unique_ptr<EntityReader> reader;
    const EntityReader* head = nullptr;
    pthread_t thread = {};
    bool threaded = false;

    ~Stretch() {
        reader.reset();
        groups.reset();
        if (file) std::fclose(file);
    }
};

bool openStretch(Stretch& stretch, int fd, uint64_t begin, uint64_t end, bool last) {
    stretch.input = {fd, begin, end, last ? 0 : STRETCH_END_SIZE};
    stretch.begin = begin;
    stretch.size = end - begin + stretch.input.endMarkLeft;
    stretch.last = last;
    cookie_io_functions_t io = {readStretchInput, nullptr, nullptr, nullptr};
    stretch.file = fopencookie(&stretch.input, "r", io);
    if (!stretch.file) return false;
    stretch.groups.reset(new (std::nothrow) GroupReader(stretch.file));
    if (!stretch.groups || !stretch.groups->error().empty()) return false;
    stretch.reader.reset(new (std::nothrow) EntityReader(*stretch.groups, stretch.model));
    return stretch.reader != nullptr;
}

void* readStretch(void* argument) {
    auto& stretch = *static_cast<Stretch*>(argument);
    stretch.ok = stretch.reader->readStretch(*stretch.head, stretch.last, stretch.size, stretch.whole);
    return nullptr;
}

uint64_t lineFeeds(const char* text, uint64_t size) {
    uint64_t count = 0;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(text + size - p))));
         ++p)
        ++count;
    return count;
}

// The file's bytes, for finding the cuts (only the pages looked at are read).
class MappedFile {
public:
    MappedFile(int fd, uint64_t size) : size(size) {
        void* mapped = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) text = static_cast<const char*>(mapped);
    }
    ~MappedFile() {
        if (text) munmap(const_cast<char*>(text), static_cast<size_t>(size));
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* text = nullptr;
    uint64_t size;
};

// Back to where the caller found the model and the file.
void startOver(DxfModel& model, FILE* source) {
    model.layers.clear();
    std::string fileName = std::move(model.report.fileName);
    model.report = ModelReport();
    model.report.fileName = std::move(fileName);
    std::rewind(source);
}

// The stretches read, each on a thread of its own (the first on this one), all joined.
void readAll(std::vector<std::unique_ptr<Stretch>>& stretches) {
    for (size_t i = 1; i < stretches.size(); ++i)
        stretches[i]->threaded = pthread_create(&stretches[i]->thread, nullptr, readStretch, stretches[i].get()) == 0;
    readStretch(stretches[0].get());
    for (size_t i = 1; i < stretches.size(); ++i) {
        if (stretches[i]->threaded)
            pthread_join(stretches[i]->thread, nullptr);
        else
            readStretch(stretches[i].get());  // no thread to be had: read here
    }
}

}  // namespace

int readThreads() {
    if (const char* asked = std::getenv("PLEXARA_READ_THREADS")) {
        int count = std::atoi(asked);
        if (count >= 1 && count <= THREAD_LIMIT) return count;
    }
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::clamp(CPU_COUNT(&cores), 1, THREAD_LIMIT);
    return std::clamp(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1, THREAD_LIMIT);
}

bool readOnThreads(FILE* source, DxfModel& model, int threads, uint64_t fromBytes, bool& readWell) {
    struct stat facts;
    int fd = fileno(source);
    if (threads < 2 || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) return false;
    auto size = static_cast<uint64_t>(facts.st_size);
    if (size < fromBytes || size == 0) return false;
    MappedFile mapped(fd, size);
    if (!mapped.text) return false;
    // A binary file's groups have no lines to cut at: one thread reads it.
    if (startsBinaryDxf(mapped.text, static_cast<size_t>(size))) return false;

    GroupReader groups(source);
    EntityReader head(groups, model);
    if (!head.readToEntities()) {
        startOver(model, source);
        return false;
    }
    auto entitiesAt = static_cast<uint64_t>(groups.offset());
    std::vector<size_t> cuts =
        entityStretches(mapped.text + entitiesAt, static_cast<size_t>(size - entitiesAt), static_cast<size_t>(threads));
    std::vector<std::unique_ptr<Stretch>> stretches;
    for (size_t i = 0; i < cuts.size(); ++i) {
        bool last = i + 1 == cuts.size();
        uint64_t begin = entitiesAt + cuts[i], end = last ? size : entitiesAt + cuts[i + 1];
        stretches.emplace_back(new (std::nothrow) Stretch);
        if (!stretches.back() || !openStretch(*stretches.back(), fd, begin, end, last)) {
            stretches.clear();
            startOver(model, source);
            return false;
        }
        stretches.back()->head = &head;
        stretches.back()->model.progress = model.progress;
    }
    readAll(stretches);
    bool ok = std::all_of(stretches.begin(), stretches.end(), [](const auto& s) { return s->ok; });
    if (!ok) {
        stretches.clear();
        startOver(model, source);
        return false;
    }
    bool whole = stretches.back()->whole;
    // In file order; each stretch's own storage goes as soon as it is taken over, so that at
    // most one stretch's faces are held twice.
    bool stored = true;
    int64_t linesBefore = groups.lineNumber();
    uint64_t countedTo = entitiesAt;
    for (auto& stretch : stretches) {
        if (stretch->reader->hasNotNumbers()) {
            linesBefore += static_cast<int64_t>(lineFeeds(mapped.text + countedTo, stretch->begin - countedTo));
            countedTo = stretch->begin;
        }
        stored = stored && head.absorb(*stretch->reader, linesBefore);
        stretch.reset();
    }
    readWell = stored && head.finishStretches(whole);
    if (!stored && model.report.error.empty()) model.report.error = "out of memory";
    return true;
}

#else

int readThreads() { return 1; }

bool readOnThreads(FILE*, DxfModel&, int, uint64_t, bool&) { return false; }

#endif
