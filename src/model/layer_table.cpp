// The layer table: the scene's 150 fixed slots (an opened model's slot per layer name), each with
// its growing face array.
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define PLEXARA_MAPPED_FACES 1
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/dxf_model.h"
#include "model/mapped_blocks.h"
#include "platform/page_toucher.h"

namespace {

// Face arrays of MAPPED_BYTES and more live in mappings of their own (mapped_blocks.h): growing
// one moves page tables instead of copying the faces, whatever the heap did before (a second
// model read in the same process would otherwise get heap blocks, which realloc copies). Faces
// are plain values: moving the block is the copy the growth rule asks for.
void* growFaceStorage(void* storage, size_t bytes, size_t grownBytes) {
    // Without mappings (Windows): the heap's, which copies as it must.
    if (!MAPPED_BLOCKS || grownBytes < MAPPED_BYTES) return std::realloc(storage, grownBytes);
    if (bytes >= MAPPED_BYTES) return growMappedBlock(storage, bytes, grownBytes);
    void* grown = mapBlock(grownBytes);
    if (!grown) return nullptr;
    if (bytes > 0) std::memcpy(grown, storage, bytes);
    std::free(storage);
    return grown;
}

// The faces a page toucher gets ready at a time, a huge page's worth: it is asked for the stretch
// after the one the faces enter, so that at most that much is resident ahead of them.
constexpr size_t TOUCHED_FACES = MAPPED_BYTES / sizeof(Face);

void releaseFaceStorage(void* storage, size_t bytes, PageToucher* toucher) {
    if (toucher) toucher->wait();  // no touch of a mapping being removed
    if (MAPPED_BLOCKS && bytes >= MAPPED_BYTES)
        unmapBlock(storage, bytes);
    else
        std::free(storage);
}

}  // namespace

bool Layer::growAndAddFace(const Face& face) {
    if (faceCount == INT32_MAX) return false;
    if (facesEnd == capacityEnd) {
        if (toucher) toucher->wait();  // no touch of a mapping being moved
        size_t size = static_cast<size_t>(facesEnd - facesBegin);
        size_t grown = size == 0 ? 1 : size * 2;
        void* storage = growFaceStorage(facesBegin, size * sizeof(Face), grown * sizeof(Face));
        if (!storage) return false;
        facesBegin = static_cast<Face*>(storage);
        facesEnd = facesBegin + size;
        capacityEnd = facesBegin + grown;
    }
    touchAhead();
    *facesEnd++ = face;
    ++faceCount;
    return true;
}

// As the faces enter a stretch, the stretch after it is asked for, so that the writer mostly
// finds its pages ready and at most one stretch more than without a toucher is resident ahead of
// the faces. Arrays on the heap are left alone, and so is everything while no toucher runs or it
// is still busy (the writer then touches its pages itself).
void Layer::touchAhead() {
    touchedEnd = capacityEnd;
    size_t capacityBytes = static_cast<size_t>(capacityEnd - facesBegin) * sizeof(Face);
    if (!toucher || capacityBytes < MAPPED_BYTES) return;
    size_t left = static_cast<size_t>(capacityEnd - facesEnd);
    if (left <= TOUCHED_FACES) return;
    touchedEnd = facesEnd + TOUCHED_FACES;
    constexpr uintptr_t PAGE = 4096;
    uintptr_t from = reinterpret_cast<uintptr_t>(touchedEnd) & ~(PAGE - 1);
    uintptr_t to = reinterpret_cast<uintptr_t>(std::min(touchedEnd + TOUCHED_FACES, capacityEnd));
    toucher->touch(reinterpret_cast<void*>(from), to - from);
}

bool Layer::reserveFaces(int64_t count) {
    if (count <= capacity()) return true;
    if (count > INT32_MAX) return false;
    if (toucher) toucher->wait();  // no touch of a mapping being moved
    size_t size = static_cast<size_t>(facesEnd - facesBegin);
    void* storage = growFaceStorage(facesBegin, static_cast<size_t>(capacity()) * sizeof(Face),
                                    static_cast<size_t>(count) * sizeof(Face));
    if (!storage) return false;
    facesBegin = static_cast<Face*>(storage);
    facesEnd = facesBegin + size;
    capacityEnd = facesBegin + count;
    touchedEnd = capacityEnd;
    looks.reserve(static_cast<size_t>(count));
    records.reserve(static_cast<size_t>(count));
    return true;
}

void Layer::moveFacesTo(Face* destination) {
    if (faceCount > 0) std::memcpy(destination, facesBegin, static_cast<size_t>(faceCount) * sizeof(Face));
    releaseFaceStorage(facesBegin, static_cast<size_t>(capacity()) * sizeof(Face), toucher);
    facesBegin = facesEnd = capacityEnd = touchedEnd = nullptr;
    faceCount = 0;
}

namespace {

constexpr size_t PAGE_BYTES = 4096;

[[maybe_unused]] size_t pagesFor(size_t bytes) { return (bytes + PAGE_BYTES - 1) / PAGE_BYTES; }

}  // namespace

bool Layer::shiftForJoin(size_t phase) {
    if (phase >= PAGE_BYTES) return false;
    if (faceCount == 0) return true;
    size_t bytes = static_cast<size_t>(faceCount) * sizeof(Face);
    // A mapping of its own, with room for the shift in it (the mapping's whole huge pages count).
    if (static_cast<size_t>(capacity()) * sizeof(Face) < MAPPED_BYTES &&
        !reserveFaces(MAPPED_BYTES / sizeof(Face) + 1))
        return false;
    if (mappingSize(static_cast<size_t>(capacity()) * sizeof(Face)) < bytes + phase &&
        !reserveFaces(faceCount + static_cast<int64_t>((phase + sizeof(Face) - 1) / sizeof(Face))))
        return false;
    char* base = reinterpret_cast<char*>(facesBegin);
    std::memmove(base + phase, base, bytes);
    return true;
}

void Layer::addSegmentRecord(uint32_t record) {
    if (segments.empty()) return;
    if (!segmentRuns.empty() && segmentRuns.back().record == record) return;
    segmentRuns.push_back({static_cast<uint32_t>(segments.size() - 1), record});
}

void Layer::appendSegmentRuns(const std::vector<SegmentRun>& runs, size_t firstSegment, uint32_t recordShift) {
    for (SegmentRun run : runs) {
        run.first += static_cast<uint32_t>(firstSegment);
        if (run.record != NO_RECORD) run.record += recordShift;
        if (segmentRuns.empty() || segmentRuns.back().record != run.record) segmentRuns.push_back(run);
    }
}

uint32_t Layer::segmentRecord(size_t segment) const {
    auto after = std::upper_bound(segmentRuns.begin(), segmentRuns.end(), segment,
                                  [](size_t at, const SegmentRun& run) { return at < run.first; });
    return after == segmentRuns.begin() ? NO_RECORD : (after - 1)->record;
}

bool Layer::joinShifted(const std::vector<Layer*>& parts) {
#ifndef PLEXARA_MAPPED_FACES
    (void)parts;
    return false;  // no mappings to move pages between (Windows, where one thread reads a file)
#else
    if (facesBegin) return false;
    size_t total = 0;
    for (const Layer* part : parts) {
        total += static_cast<size_t>(part->faceCount) * sizeof(Face);
        if (part->faceCount > 0 && static_cast<size_t>(part->capacity()) * sizeof(Face) < MAPPED_BYTES) return false;
    }
    size_t faces = total / sizeof(Face);
    if (faces > INT32_MAX || total < MAPPED_BYTES) return false;
    size_t reserved = mappingSize(total);
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    char* into = static_cast<char*>(mapped);
    size_t at = 0;  // where the part's first face goes
    for (Layer* part : parts) {
        if (part->faceCount == 0) continue;  // its own destructor releases what it has
        size_t bytes = static_cast<size_t>(part->faceCount) * sizeof(Face);
        size_t phase = at % PAGE_BYTES;
        char* base = reinterpret_cast<char*>(part->facesBegin);
        size_t partMapping = mappingSize(static_cast<size_t>(part->capacity()) * sizeof(Face));
        // The page this part shares with the one before it takes that one's last bytes first.
        if (phase > 0) std::memcpy(base, into + at - phase, phase);
        size_t moved = pagesFor(phase + bytes) * PAGE_BYTES;
        if (mremap(base, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, into + at - phase) == MAP_FAILED) {
            // Nothing is lost: what could not be moved is copied, and the part released.
            std::memcpy(into + at, base + phase, bytes);
            moved = 0;
        }
        if (partMapping > moved) munmap(base + moved, partMapping - moved);
        part->facesBegin = part->facesEnd = part->capacityEnd = part->touchedEnd = nullptr;
        part->faceCount = 0;
        at += bytes;
    }
    facesBegin = reinterpret_cast<Face*>(into);
    facesEnd = facesBegin + faces;
    capacityEnd = facesEnd;
    touchedEnd = capacityEnd;
    faceCount = static_cast<int32_t>(faces);
    return true;
#endif
}

bool Layer::addFace(const Face& face, const FaceLook& look, uint32_t record) {
    looks.push_back(look);
    records.push_back(record);
    if (addFace(face)) return true;
    looks.pop_back();
    records.pop_back();
    return false;
}

Layer::~Layer() { releaseFaceStorage(facesBegin, static_cast<size_t>(capacity()) * sizeof(Face), toucher); }

void normalLine(const Face& face, float centre[3], float tip[3]) {
    for (int k = 0; k < 3; ++k) {
        centre[k] = (face.vertices[2][k] + face.vertices[0][k]) * 0.5f;
        tip[k] = face.normal[k] * 0.3f + centre[k];
    }
}

namespace {

// The cross product as the face's unit normal, or zero where its length is none to divide by.
void setUnitNormal(Face& face, float nx, float ny, float nz, float length, bool usable) {
    if (!usable) {
        face.normal[0] = face.normal[1] = face.normal[2] = 0.0f;
        return;
    }
    face.normal[0] = nx / length;
    face.normal[1] = ny / length;
    face.normal[2] = nz / length;
}

}  // namespace

void computeNormal(Face& face) {
    const float* v1 = face.vertices[0];
    const float* v2 = face.vertices[1];
    const float* v3 = face.vertices[2];
    float ux = v2[0] - v1[0], uy = v2[1] - v1[1], uz = v2[2] - v1[2];
    float wx = v3[0] - v2[0], wy = v3[1] - v2[1], wz = v3[2] - v2[2];
    float nx = uy * wz - uz * wy;
    float ny = uz * wx - ux * wz;
    float nz = ux * wy - uy * wx;
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    setUnitNormal(face, nx, ny, nz, length, length != 0.0f && !std::isnan(length));
}

void computeFaceNormal(Face& face) {
    const float* v1 = face.vertices[0];
    const float* v2 = face.vertices[1];
    const float* v3 = face.vertices[2];
    const float* v4 = face.vertices[3];
    const float ax = v3[0] - v1[0], ay = v3[1] - v1[1], az = v3[2] - v1[2];
    const float bx = v4[0] - v2[0], by = v4[1] - v2[1], bz = v4[2] - v2[2];
    const float nx = ay * bz - az * by;
    const float ny = az * bx - ax * bz;
    const float nz = ax * by - ay * bx;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    setUnitNormal(face, nx, ny, nz, length, length != 0.0f && std::isfinite(length));
}

int DxfModel::findLayer(const char* name) const {
    for (int i = 0; i < slotCount(); ++i)
        if (layers[i].named && std::strncmp(layers[i].name, name, LAYER_NAME_LENGTH) == 0) return i;
    return NO_LAYER;
}

int DxfModel::claimLayer(const char* name) {
    for (int i = 0; i < slotCount(); ++i) {
        if (layers[i].faceCount != 0) continue;
        std::strncpy(layers[i].name, name, LAYER_NAME_LENGTH);
        layers[i].name[LAYER_NAME_LENGTH] = '\0';
        layers[i].named = true;
        return i;
    }
    return NO_LAYER;
}

int DxfModel::unnamedLayer() const {
    for (int i = 0; i < slotCount(); ++i)
        if (!layers[i].named) return i;
    return NO_LAYER;
}

std::string DxfModel::insertPathText(uint32_t step) const {
    constexpr size_t ENDS = 3;  // steps kept at each end of a longer chain
    std::vector<uint32_t> chain;  // innermost first
    for (uint32_t at = step; at != 0 && at < insertSteps.size() && chain.size() < insertSteps.size();
         at = insertSteps[at].outer)
        chain.push_back(at);
    std::string text;
    for (size_t i = chain.size(); i-- > 0;) {
        const size_t fromOutside = chain.size() - 1 - i;
        if (chain.size() > 2 * ENDS && fromOutside >= ENDS && i >= ENDS) {
            if (fromOutside == ENDS) text += "... > ";
            continue;
        }
        const InsertStep& s = insertSteps[chain[i]];
        char handle[24] = "";
        if (s.hasHandle) std::snprintf(handle, sizeof handle, " %llX", static_cast<unsigned long long>(s.handle));
        text += std::string("INSERT") + handle + " of \"" + s.block + "\"" + (i ? " > " : "");
    }
    return text;
}

void DxfModel::showLayersAsFiled() {
    layerShown.assign(layers.size(), 1);
    for (size_t slot = 0; slot < layers.size(); ++slot)
        if (layers[slot].offInFile || layers[slot].frozenInFile) layerShown[slot] = 0;
}
