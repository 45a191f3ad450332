// Reading an opened model's entities on several threads.
#include "dxf/parallel_reading.h"

// The stretches are read through glibc's fopencookie, pread and a mapping of the file; where
// they are missing (Windows) one thread reads every file.
#ifdef __GLIBC__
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
#include "platform/shared_work.h"

namespace {

constexpr int THREAD_LIMIT = 256;
// Fewer than the bytes of the shortest usual face entity (a 3DFACE of short values), so that
// the estimate of a stretch's faces is rather too many than too few.
constexpr uint64_t BYTES_A_FACE = 96;
// A layer the stretches fill with this much takes their pages rather than copies of its faces.
constexpr size_t JOINED_BYTES = size_t(1) << 21;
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
    int64_t sectionEnd = -1;  // where in it the ENTITIES section ended, when before its end
    FILE* file = nullptr;
    DxfModel model;
    std::unique_ptr<GroupReader> groups;
    std::unique_ptr<EntityReader> reader;
    const EntityReader* head = nullptr;
    // Where its layers' faces go: the model's slots, the faces before them there, and the place.
    FaceStore::TakenOver taken;
    std::vector<int64_t> destinations;
    // For each layer: copied to `to`, or (null) shifted by `phase` for its pages to be joined;
    // its looks and face records copied to theirs.
    struct Move {
        Face* to;
        size_t phase;
        FaceLook* looksTo;
        uint32_t* recordsTo;
    };
    std::vector<Move> moves;
    EntityRecord* entitiesTo = nullptr;  // where its entity records go in the model's table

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
    if (stretch.reader) stretch.reader->expectFaces(static_cast<int64_t>((end - begin) / BYTES_A_FACE));
    return stretch.reader != nullptr;
}

void readStretch(Stretch& stretch) {
    stretch.ok = stretch.reader->readStretch(*stretch.head, stretch.last, stretch.size, stretch.whole, stretch.sectionEnd);
}

// The file at an offset, for finding the cuts and counting lines (only those bytes are read).
struct FileBytes {
    int fd;
    uint64_t begin;  // where the bytes looked at start: the ENTITIES section's first line
};

size_t readFileAt(const void* source, uint64_t offset, char* into, size_t size) {
    const auto& file = *static_cast<const FileBytes*>(source);
    size_t done = 0;
    while (done < size) {
        ssize_t got = pread(file.fd, into + done, size - done, static_cast<off_t>(file.begin + offset + done));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// The line feeds of the file in [from, to): the lines before a stretch whose values that are no
// numbers are noted with their lines.
uint64_t lineFeeds(int fd, uint64_t from, uint64_t to) {
    static constexpr size_t CHUNK = size_t(1) << 16;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[CHUNK]);
    if (!buffer) return 0;
    FileBytes file = {fd, 0};
    uint64_t count = 0;
    for (uint64_t at = from; at < to;) {
        size_t got = readFileAt(&file, at, buffer.get(), static_cast<size_t>(std::min<uint64_t>(CHUNK, to - at)));
        if (got == 0) break;
        count += static_cast<uint64_t>(std::count(buffer.get(), buffer.get() + got, '\n'));
        at += got;
    }
    return count;
}

// Back to where the caller found the model and the file.
void startOver(DxfModel& model, FILE* source) {
    // All the head read goes (model-space blocks give faces, texts and records), so that the
    // reading on one thread starts from the model as the constructor began it.
    model.layers.clear();
    std::string fileName = std::move(model.report.fileName);
    model.report = ModelReport();
    model.report.fileName = std::move(fileName);
    model.layerShown.clear();
    model.entities.clear();
    model.entityTypes.clear();
    model.insertSteps = {InsertStep{0, 0, false, std::string()}};
    model.texts = ModelTexts();
    std::rewind(source);
}

// Every stretch kept its corners from the origin one reading takes (that of the first corner in
// the file, which SharedOrigin hands to them all): else the corners, moved to it afterwards,
// would round otherwise than one reading rounds them. A check: the file is then read again on
// one thread.
bool sameOrigins(const EntityReader& head, const std::vector<std::unique_ptr<Stretch>>& stretches) {
    const FaceStore* first = head.store().hasOrigin() ? &head.store() : nullptr;
    for (const auto& stretch : stretches) {
        const FaceStore& store = stretch->reader->store();
        if (!store.hasOrigin()) continue;
        if (!first) first = &store;
        if (!std::equal(store.origin(), store.origin() + 3, first->origin())) return false;
    }
    return true;
}

// The job for each stretch, the stretches shared out over the cores (platform/shared_work.h).
// They are taken in file order, so that a stretch waiting for the origin of those before it
// (SharedOrigin) only waits for stretches already taken.
void runOnThreads(std::vector<std::unique_ptr<Stretch>>& stretches, void (*job)(Stretch&)) {
    struct Shared {
        std::vector<std::unique_ptr<Stretch>>* stretches;
        void (*job)(Stretch&);
    } shared = {&stretches, job};
    shareWork(stretches.size(), [](void* data, size_t part) {
        auto& s = *static_cast<Shared*>(data);
        s.job(*(*s.stretches)[part]);
    }, &shared);
}

// A stretch read with another origin than the model's: its corners moved to the model's.
void shiftCorners(Layer& layer, const double (&shift)[3]) {
    for (int32_t i = 0; i < layer.faceCount; ++i)
        for (auto& corner : layer.facesBegin[i].vertices)
            for (int axis = 0; axis < 3; ++axis) corner[axis] = static_cast<float>(corner[axis] + shift[axis]);
}

void moveStretchFaces(Stretch& stretch) {
    FaceStore::moveRecords(stretch.model, stretch.taken, stretch.entitiesTo);
    for (size_t i = 0; i < stretch.moves.size(); ++i) {
        Layer& layer = stretch.model.layers[i];
        if (stretch.taken.shifted) shiftCorners(layer, stretch.taken.shift);
        const Stretch::Move& move = stretch.moves[i];
        std::copy(layer.looks.begin(), layer.looks.end(), move.looksTo);
        decltype(layer.looks)().swap(layer.looks);
        const uint32_t shift = stretch.taken.recordShift;
        std::transform(layer.records.begin(), layer.records.end(), move.recordsTo,
                       [shift](uint32_t record) { return record == NO_RECORD ? NO_RECORD : record + shift; });
        decltype(layer.records)().swap(layer.records);
        if (move.to)
            layer.moveFacesTo(move.to);
        else
            stretch.ok = layer.shiftForJoin(move.phase) && stretch.ok;
    }
}

// Each stretch's faces to where they go in the model. A layer the stretches alone fill takes
// their pages (Layer::joinShifted: no face copied, no page made); one that had faces already, or
// holds few, gets copies. The stretches' own share of either runs on their threads, with their
// looks and records; the segments are copied on this one. False when memory runs out.
bool moveFaces(DxfModel& model, std::vector<std::unique_ptr<Stretch>>& stretches) {
    size_t slots = model.layers.size();
    std::vector<int64_t> counts(slots);
    std::vector<size_t> bytes(slots, 0);
    for (size_t slot = 0; slot < slots; ++slot) counts[slot] = model.layers[slot].faceCount;
    for (auto& stretch : stretches) {
        for (size_t i = 0; i < stretch->taken.slots.size(); ++i) {
            const Layer& layer = stretch->model.layers[i];
            auto slot = static_cast<size_t>(stretch->taken.slots[i]);
            stretch->destinations.push_back(counts[slot]);
            counts[slot] += layer.faceCount;
            bytes[slot] += static_cast<size_t>(layer.faceCount) * sizeof(Face);
        }
    }
    std::vector<bool> joined(slots);
    for (size_t slot = 0; slot < slots; ++slot) {
        Layer& layer = model.layers[slot];
        joined[slot] = layer.capacity() == 0 && bytes[slot] >= JOINED_BYTES;
        if (!joined[slot] && !layer.reserveFaces(counts[slot])) return false;
        layer.looks.resize(static_cast<size_t>(counts[slot]));
        layer.records.resize(static_cast<size_t>(counts[slot]));
    }
    std::vector<std::vector<Layer*>> parts(slots);
    for (auto& stretch : stretches) {
        stretch->entitiesTo = model.entities.data() + stretch->taken.recordShift;
        for (size_t i = 0; i < stretch->taken.slots.size(); ++i) {
            Layer& from = stretch->model.layers[i];
            auto slot = static_cast<size_t>(stretch->taken.slots[i]);
            Layer& into = model.layers[slot];
            const FaceStore::TakenOver& taken = stretch->taken;
            auto destination = static_cast<size_t>(stretch->destinations[i]);
            FaceLook* looksTo = into.looks.data() + destination;
            uint32_t* recordsTo = into.records.data() + destination;
            size_t firstSegment = into.segments.size();
            into.segments.insert(into.segments.end(), from.segments.begin(), from.segments.end());
            std::vector<Segment>().swap(from.segments);
            into.appendSegmentRuns(from.segmentRuns, firstSegment, taken.recordShift);
            std::vector<SegmentRun>().swap(from.segmentRuns);
            for (size_t k = firstSegment; k < into.segments.size() && taken.shifted; ++k)
                for (auto& end : into.segments[k].ends)
                    for (int axis = 0; axis < 3; ++axis) end[axis] = static_cast<float>(end[axis] + taken.shift[axis]);
            if (joined[slot]) {
                parts[slot].push_back(&from);
                stretch->moves.push_back({nullptr, destination * sizeof(Face) % 4096, looksTo, recordsTo});
            } else {
                stretch->moves.push_back({into.facesBegin + destination, 0, looksTo, recordsTo});
            }
        }
    }
    runOnThreads(stretches, moveStretchFaces);
    bool moved = std::all_of(stretches.begin(), stretches.end(), [](const auto& s) { return s->ok; });
    for (size_t slot = 0; slot < slots && moved; ++slot) {
        Layer& layer = model.layers[slot];
        if (joined[slot]) {
            moved = layer.joinShifted(parts[slot]);
        } else {
            layer.faceCount = static_cast<int32_t>(counts[slot]);
            layer.facesEnd = layer.facesBegin + counts[slot];
        }
    }
    return moved;
}

// The stretches that hold the ENTITIES section: when it ended before the last one (a section
// after it, as OBJECTS), those after are dropped and the rest of the file from the section's end
// is read on this thread instead. False when a stretch kept cannot stand for one reading.
// The origin must then have been set within the section (or by the head).
bool keepSection(std::vector<std::unique_ptr<Stretch>>& stretches, int fd, uint64_t size, const EntityReader& head,
                 SharedOrigin& origin) {
    const size_t count = stretches.size();
    for (size_t i = 0; i + 1 < stretches.size(); ++i) {
        Stretch& stretch = *stretches[i];
        if (!stretch.ok) return false;
        if (stretch.sectionEnd < 0) continue;
        const size_t setBy = origin.setBy();
        if (setBy > i && setBy < count) return false;  // by a corner after the section
        stretches.resize(i + 1);
        stretches.emplace_back(new (std::nothrow) Stretch);
        Stretch* tail = stretches.back().get();
        if (!tail || !openStretch(*tail, fd, stretch.begin + static_cast<uint64_t>(stretch.sectionEnd), size, true))
            return false;
        tail->reader->shareOrigin(&origin, count);  // every stretch before it is done
        tail->ok = tail->reader->readTail(head, tail->whole);
        break;
    }
    return stretches.back()->ok;
}

}  // namespace

int readThreads() {
    if (const char* asked = std::getenv("PLEXARA_READ_THREADS")) {
        int count = std::atoi(asked);
        if (count >= 1 && count <= THREAD_LIMIT) return count;
    }
    return static_cast<int>(std::min<size_t>(coreCount(), THREAD_LIMIT));
}

bool readOnThreads(FILE* source, DxfModel& model, int threads, uint64_t fromBytes, bool& readWell,
                   int64_t placedFaceLimit) {
    struct stat facts;
    int fd = fileno(source);
    if (threads < 2 || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) return false;
    auto size = static_cast<uint64_t>(facts.st_size);
    if (size < fromBytes || size == 0) return false;
    // A binary file's groups have no lines to cut at: one thread reads it.
    char start[BINARY_DXF_SENTINEL_SIZE];
    FileBytes file = {fd, 0};
    if (startsBinaryDxf(start, readFileAt(&file, 0, start, sizeof start))) return false;

    GroupReader groups(source);
    EntityReader head(groups, model, placedFaceLimit);
    if (!head.readToEntities()) {
        startOver(model, source);
        return false;
    }
    auto entitiesAt = static_cast<uint64_t>(groups.offset());
    FileBytes entities = {fd, entitiesAt};
    std::vector<uint64_t> cuts =
        entityStretches(readFileAt, &entities, size - entitiesAt, static_cast<size_t>(threads));
    if (cuts.size() == 1) {
        // Nothing to share out: read on here, as one reading does.
        readWell = head.readOnFromEntities();
        return true;
    }
    // One more place than there are stretches, for a tail read after them (keepSection).
    SharedOrigin origin(cuts.size() + 1, head.store().hasOrigin() ? head.store().origin() : nullptr);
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
        stretches.back()->reader->shareOrigin(&origin, i);
        stretches.back()->model.progress = model.progress;
    }
    runOnThreads(stretches, readStretch);
    bool ok = keepSection(stretches, fd, size, head, origin) && sameOrigins(head, stretches);
    if (!ok) {
        stretches.clear();
        startOver(model, source);
        return false;
    }
    bool whole = stretches.back()->whole;
    // In file order: what each stretch counted, and the slots its faces go to.
    size_t records = model.entities.size();
    for (const auto& stretch : stretches) records += stretch->model.entities.size();
    model.entities.reserve(records);
    int64_t linesBefore = groups.lineNumber();
    uint64_t countedTo = entitiesAt;
    for (auto& stretch : stretches) {
        if (stretch->reader->hasNotNumbers()) {
            linesBefore += static_cast<int64_t>(lineFeeds(fd, countedTo, stretch->begin));
            countedTo = stretch->begin;
        }
        head.absorb(*stretch->reader, linesBefore, stretch->taken);
    }
    bool stored = moveFaces(model, stretches);
    readWell = stored && head.finishStretches(whole);
    if (!stored && model.report.error.empty()) model.report.error = "out of memory";
    return true;
}

#else

int readThreads() { return 1; }

bool readOnThreads(FILE*, DxfModel&, int, uint64_t, bool&, int64_t) { return false; }

#endif
