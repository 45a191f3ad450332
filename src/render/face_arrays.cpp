// An opened model's faces turned into vertex arrays, and their drawing.
#include "render/face_arrays.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "model/dxf_model.h"
#include "model/mapped_blocks.h"
#include "platform/job_thread.h"
#include "platform/shared_work.h"
#include "render/layer_textures.h"

namespace {

// The corner array holds each attribute in a run of its own: positions, normals, texture
// coordinates. The wire-frame and any drawing without lighting read the positions alone, so
// they read them packed.
struct Vector {
    float xyz[3];
};
struct TexCoord {
    int16_t st[2];  // 0 or 1, exact as shorts
};
constexpr size_t CORNER_BYTES = 2 * sizeof(Vector) + sizeof(TexCoord);
struct CornerRuns {
    Vector* positions;
    Vector* normals;
    TexCoord* texCoords;
};
// Where the runs of an array of n corners start, from the array's start.
size_t normalsAt(size_t n) { return n * sizeof(Vector); }
size_t texCoordsAt(size_t n) { return 2 * n * sizeof(Vector); }
CornerRuns runsOf(void* data, size_t n) {
    char* base = static_cast<char*>(data);
    return {reinterpret_cast<Vector*>(base), reinterpret_cast<Vector*>(base + normalsAt(n)),
            reinterpret_cast<TexCoord*>(base + texCoordsAt(n))};
}

// The solid drawing's texture coordinates: corner 1 at the texture's origin.
constexpr int16_t CORNER_TEX_COORDS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The immediate strip 2-1-3-4 as two triangles with the strip's own vertex order and winding:
// (2, 1, 3), then (3, 1, 4).
constexpr uint32_t SOLID_CORNERS[6] = {1, 0, 2, 2, 0, 3};
// A concave face split so would overlap itself: it is split along 2-4 instead, in the same
// winding: (2, 1, 4), then (3, 2, 4).
constexpr uint32_t SOLID_CORNERS_OTHER_DIAGONAL[6] = {1, 0, 3, 2, 1, 3};
constexpr size_t SOLID_INDICES_PER_FACE = 6;

// For a face without a look of its own (a table filled by hand).
const FaceLook WHITE_LOOK = {{255, 255, 255}, 0};

const FaceLook& lookOf(const Layer& layer, int32_t face) {
    size_t i = static_cast<size_t>(face);
    return i < layer.looks.size() ? layer.looks[i] : WHITE_LOOK;
}

bool sameCorner(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// True when corners 2 and 4 lie strictly on one side of the diagonal 1-3: the face is concave
// there, and only its 2-4 diagonal lies inside it. A triangle (corner 4 on corner 3) is not.
bool diagonalOutside(const Face& face) {
    const auto& v = face.vertices;
    double d[3], s[3], f[3];
    for (int axis = 0; axis < 3; ++axis) {
        d[axis] = double(v[2][axis]) - v[0][axis];
        s[axis] = double(v[1][axis]) - v[0][axis];
        f[axis] = double(v[3][axis]) - v[0][axis];
    }
    const double second[3] = {d[1] * s[2] - d[2] * s[1], d[2] * s[0] - d[0] * s[2], d[0] * s[1] - d[1] * s[0]};
    const double fourth[3] = {d[1] * f[2] - d[2] * f[1], d[2] * f[0] - d[0] * f[2], d[0] * f[1] - d[1] * f[0]};
    return second[0] * fourth[0] + second[1] * fourth[1] + second[2] * fourth[2] > 0;
}

// The edges the wire-frame draws, bit k for the edge from corner k + 1 to the next. An edge of
// zero length (a triangle's 3-4) would draw nothing and is left out.
unsigned wireEdges(const Face& face, const FaceLook& look) {
    unsigned edges = 0;
    for (unsigned k = 0; k < 4; ++k) {
        if (look.hiddenEdges & (1u << k)) continue;
        if (sameCorner(face.vertices[k], face.vertices[(k + 1) % 4])) continue;
        edges |= 1u << k;
    }
    return edges;
}

// Which group each face falls into: one per textured layer, one per colour of the others, in
// the order they first appear.
class Grouping {
public:
    explicit Grouping(std::vector<FaceArrays::Group>& groups) : groups(groups) {}

    // Groups never span layers, so that a layer can be hidden by leaving its groups out.
    void startLayer(uint32_t slot) {
        layerSlot = slot;
        byColour.clear();
        lastKey = NONE;
    }

    uint32_t forTexture(uint32_t texture) { return add({true, texture, {255, 255, 255}, 0, 0, layerSlot}); }

    uint32_t forColour(const uint8_t* rgb) {
        uint32_t key = static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
        if (key == lastKey) return lastGroup;
        auto found = byColour.find(key);
        uint32_t group = found != byColour.end() ? found->second : add({false, 0, {rgb[0], rgb[1], rgb[2]}, 0, 0, layerSlot});
        byColour[key] = group;
        lastKey = key;
        lastGroup = group;
        return group;
    }

private:
    static constexpr uint32_t NONE = UINT32_MAX;

    uint32_t add(const FaceArrays::Group& group) {
        groups.push_back(group);
        return static_cast<uint32_t>(groups.size() - 1);
    }

    std::vector<FaceArrays::Group>& groups;
    std::unordered_map<uint32_t, uint32_t> byColour;
    uint32_t lastKey = NONE;  // never a 24-bit colour
    uint32_t lastGroup = 0;
    uint32_t layerSlot = 0;
};

// What the building needs to know of a face: its group and the edges its wire-frame draws.
constexpr unsigned EDGE_BITS = 4;
static_assert(FaceArrays::MAX_FACES << EDGE_BITS <= UINT32_MAX, "a group's number fits a key");
uint32_t keyOf(uint32_t group, unsigned edges) { return group << EDGE_BITS | edges; }
uint32_t groupOf(uint32_t key) { return key >> EDGE_BITS; }
unsigned edgesOf(uint32_t key) { return key & ((1u << EDGE_BITS) - 1); }

// Every face's group in table order (its key without the edges, which the pieces add).
void classify(const std::deque<Layer>& layers, const LayerTextures& textures, Grouping& grouping, uint32_t* keys) {
    for (size_t slot = 0; slot < layers.size(); ++slot) {
        const Layer& layer = layers[slot];
        grouping.startLayer(static_cast<uint32_t>(slot));
        if (layer.faceCount == 0) continue;
        const LayerTextures::Surface& surface = textures.of(static_cast<int>(slot));
        uint32_t layerGroup = surface.textured ? grouping.forTexture(surface.texture) : 0;
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const FaceLook& look = lookOf(layer, i);
            uint32_t group = surface.textured ? layerGroup : grouping.forColour(look.rgb);
            *keys++ = keyOf(group, 0);
        }
    }
}

const void* at(uintptr_t base, size_t offset) { return reinterpret_cast<const void*>(base + offset); }

// So that the next glGetError speaks of the next call alone; the flags set before are dropped.
void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void useSurface(const FaceArrays::Group& group) {
    if (group.textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, group.texture);
        glColor3f(1.0f, 1.0f, 1.0f);
    } else {
        glDisable(GL_TEXTURE_2D);
        glColor3ubv(group.rgb);
    }
}

}  // namespace

bool FaceArrays::HostBlock::allocate(size_t size) {
    release();
    if (size == 0) return true;
    // A big block in a mapping of its own, in huge pages: the first frame of a model drawn from
    // the host waits for its writing.
    data = MAPPED_BLOCKS && size >= MAPPED_BYTES ? mapBlock(size) : std::malloc(size);
    if (!data) return false;
    bytes = size;
    return true;
}

void FaceArrays::HostBlock::release() {
    if (MAPPED_BLOCKS && bytes >= MAPPED_BYTES)
        unmapBlock(data, bytes);
    else
        std::free(data);
    data = nullptr;
    bytes = 0;
}

FaceArrays::FaceArrays() = default;
FaceArrays::~FaceArrays() { releaseAll(); }

bool FaceArrays::build(const std::deque<Layer>& layers, const LayerTextures& textures) {
    releaseAll();
    gl = findBufferProcedures();
    toBuffers = gl.buffersAvailable();
    if (buildArrays(layers, textures)) return true;
    releaseAll();
    if (!toBuffers) return false;
    // The context could not take a buffer (or the host ran short while making it): try once more
    // with the host copies as the arrays.
    toBuffers = false;
    if (buildArrays(layers, textures)) return true;
    releaseAll();
    return false;
}

namespace {

// A stretch of one layer's faces, built on a thread of its own. Its counts per group and cell
// (and per cell for the wire-frame's edges) become, once every piece has counted, where its
// faces and edges go: after those of the pieces before it in the same group and cell, so that
// the arrays hold the faces in table order within each, as one pass would lay them.
struct Piece {
    size_t slot;
    int32_t begin, end;     // faces of the layer
    size_t tableFirst;      // the table's index of the first
    uint32_t firstGroup;    // the layer's groups are firstGroup and those after it
    std::vector<uint32_t> faceAt;  // by (group - firstGroup) * cells + cell: a count, then a place
    std::vector<uint32_t> edgeAt;  // by cell: a count, then a place
    std::vector<CellBox> boxes;    // by cell
    size_t edgeIndices = 0;        // its wire-frame's, two an edge
};

// Pieces of about this many faces, or fewer where that gives each core one.
constexpr size_t PIECE_FACES = size_t{1} << 18;
constexpr size_t FEWEST_PIECE_FACES = size_t{1} << 14;

std::vector<Piece> piecesOf(const std::deque<Layer>& layers, const std::vector<FaceArrays::Group>& groups,
                            size_t faceTotal, size_t limit) {
    const size_t faces = limit ? limit : std::clamp(faceTotal / coreCount() + 1, FEWEST_PIECE_FACES, PIECE_FACES);
    std::vector<uint32_t> firstGroup(layers.size(), 0);
    for (size_t g = groups.size(); g-- > 0;) firstGroup[groups[g].slot] = static_cast<uint32_t>(g);
    std::vector<Piece> pieces;
    size_t table = 0;
    for (size_t slot = 0; slot < layers.size(); ++slot) {
        const auto count = static_cast<size_t>(layers[slot].faceCount);
        for (size_t at = 0; at < count; at += faces) {
            const size_t last = std::min(count, at + faces);
            pieces.push_back({slot, static_cast<int32_t>(at), static_cast<int32_t>(last), table + at, firstGroup[slot],
                              {}, {}, {}});
        }
        table += count;
    }
    return pieces;
}

// What every piece's job reads and writes.
struct Build {
    const std::deque<Layer>* layers;
    uint32_t* keys;
    std::vector<Piece>* pieces;
    const CellGrid* grid;
    size_t cells;
    size_t faceTotal;
    CellBox* boxes;  // the whole model's, one a piece
    uint16_t* cellOfFace;
    CornerRuns corner;
    uint32_t* firstEdge;
    uint32_t* solid;
    Vector* lines;
};

// The piece's box, and the edges each of its faces' wire-frame draws, into its key.
void boxPiece(void* data, size_t part) {
    auto& build = *static_cast<Build*>(data);
    Piece& piece = (*build.pieces)[part];
    const Layer& layer = (*build.layers)[piece.slot];
    CellBox box = emptyBox();
    size_t f = piece.tableFirst;
    for (int32_t i = piece.begin; i < piece.end; ++i, ++f) {
        const Face& face = layer.facesBegin[i];
        for (const float* v : face.vertices) growBox(box, v);
        const unsigned edges = wireEdges(face, lookOf(layer, i));
        build.keys[f] |= edges;
        piece.edgeIndices += 2 * static_cast<size_t>(std::popcount(edges));
    }
    build.boxes[part] = box;
}

// Each face's cell, the cells' boxes, and the counts of the piece's faces and edges.
void countPiece(void* data, size_t part) {
    auto& build = *static_cast<Build*>(data);
    Piece& piece = (*build.pieces)[part];
    const Layer& layer = (*build.layers)[piece.slot];
    piece.boxes.assign(build.cells, emptyBox());
    piece.edgeAt.assign(build.cells, 0);
    size_t f = piece.tableFirst;
    for (int32_t i = piece.begin; i < piece.end; ++i, ++f) {
        const auto& v = layer.facesBegin[i].vertices;
        float middle[3];
        for (int k = 0; k < 3; ++k) middle[k] = (v[0][k] + v[1][k] + v[2][k] + v[3][k]) * 0.25f;
        const uint32_t cell = build.grid->cellOf(middle);
        build.cellOfFace[f] = static_cast<uint16_t>(cell);
        for (const float* corner : v) growBox(piece.boxes[cell], corner);
        const size_t at = (groupOf(build.keys[f]) - piece.firstGroup) * build.cells + cell;
        if (at >= piece.faceAt.size()) piece.faceAt.resize(at + 1, 0);
        ++piece.faceAt[at];
        piece.edgeAt[cell] += 2 * static_cast<uint32_t>(std::popcount(edgesOf(build.keys[f])));
    }
}

// The piece's faces into the solid's arrays: corners and triangles, each where its group and
// cell place it.
void writePiece(void* data, size_t part) {
    auto& build = *static_cast<Build*>(data);
    const Piece& piece = (*build.pieces)[part];
    const Layer& layer = (*build.layers)[piece.slot];
    std::vector<uint32_t> places = piece.faceAt;
    size_t f = piece.tableFirst;
    for (int32_t i = piece.begin; i < piece.end; ++i, ++f) {
        const Face& face = layer.facesBegin[i];
        const uint32_t place = places[(groupOf(build.keys[f]) - piece.firstGroup) * build.cells + build.cellOfFace[f]]++;
        const uint32_t base = 4 * place;
        for (int k = 0; k < 4; ++k) {
            std::memcpy(build.corner.positions[base + k].xyz, face.vertices[k], sizeof(Vector));
            std::memcpy(build.corner.normals[base + k].xyz, face.normal, sizeof(Vector));
            build.corner.texCoords[base + k].st[0] = CORNER_TEX_COORDS[k][0];
            build.corner.texCoords[base + k].st[1] = CORNER_TEX_COORDS[k][1];
        }
        uint32_t* index = build.solid + SOLID_INDICES_PER_FACE * place;
        for (uint32_t k : diagonalOutside(face) ? SOLID_CORNERS_OTHER_DIAGONAL : SOLID_CORNERS) *index++ = base + k;
    }
}

// The piece's wire-frame edges, between the corners writePiece placed.
void writeWirePiece(void* data, size_t part) {
    auto& build = *static_cast<Build*>(data);
    const Piece& piece = (*build.pieces)[part];
    std::vector<uint32_t> places = piece.faceAt, edgeAt = piece.edgeAt;
    for (size_t f = piece.tableFirst; f < piece.tableFirst + static_cast<size_t>(piece.end - piece.begin); ++f) {
        const uint32_t key = build.keys[f];
        const uint16_t cell = build.cellOfFace[f];
        const uint32_t base = 4 * places[(groupOf(key) - piece.firstGroup) * build.cells + cell]++;
        uint32_t* at = build.firstEdge + edgeAt[cell];
        for (uint32_t k = 0; k < 4; ++k) {
            if (!(edgesOf(key) & (1u << k))) continue;
            *at++ = base + k;
            *at++ = base + (k + 1) % 4;
        }
        edgeAt[cell] = static_cast<uint32_t>(at - build.firstEdge);
    }
}

// The piece's normal lines, in table order.
void writeNormalsPiece(void* data, size_t part) {
    auto& build = *static_cast<Build*>(data);
    const Piece& piece = (*build.pieces)[part];
    const Layer& layer = (*build.layers)[piece.slot];
    size_t f = piece.tableFirst;
    for (int32_t i = piece.begin; i < piece.end; ++i, ++f)
        normalLine(layer.facesBegin[i], build.lines[2 * f].xyz, build.lines[2 * f + 1].xyz);
}

// The box grown to hold another (an empty one, of no face, adds nothing).
void joinBoxes(CellBox& box, const CellBox& other) {
    if (other.lo[0] > other.hi[0]) return;
    growBox(box, other.lo);
    growBox(box, other.hi);
}

// Cuts the model's box into cells of a couple of thousand faces each (fewer where there are
// many groups, so that the groups' ranges stay few) and gives each face, in table order, its
// cell; the pieces count their faces and edges by cell as they go.
void placeInCells(Build& build, CellGrid& grid, std::vector<CellBox>& cellBoxes, size_t groupCount) {
    std::vector<Piece>& pieces = *build.pieces;
    shareWork(pieces.size(), boxPiece, &build);
    CellBox all = emptyBox();
    for (size_t p = 0; p < pieces.size(); ++p) joinBoxes(all, build.boxes[p]);
    constexpr size_t FACES_A_CELL = 2048, MOST_RANGES = size_t{1} << 22;
    grid.cover(all.lo, all.hi, std::min(build.faceTotal / FACES_A_CELL, MOST_RANGES / groupCount));
    build.cells = grid.count();
    shareWork(pieces.size(), countPiece, &build);
    cellBoxes.assign(grid.count(), emptyBox());
    for (Piece& piece : pieces) {
        for (size_t c = 0; c < cellBoxes.size(); ++c) joinBoxes(cellBoxes[c], piece.boxes[c]);
        std::vector<CellBox>().swap(piece.boxes);
    }
}

}  // namespace

// What the wire-frame's and the normals' arrays are made from when first drawn.
struct FaceArrays::Sources {
    const std::deque<Layer>* layers;
    std::vector<uint32_t> keys;
    std::vector<uint16_t> cellOfFace;
    std::vector<Piece> pieces;
    size_t cells;
    Build build() {
        return {layers, keys.data(), &pieces, nullptr, cells, 0, nullptr, cellOfFace.data(), {}, nullptr, nullptr, nullptr};
    }
};

// The faces' groups, cells and places in the arrays, and the wire-frame's ranges: all that the
// writing of the arrays needs, into `sorted` and the groups' and cells' tables.
void FaceArrays::sortFaces(Sources& sorted, const LayerTextures& textures) {
    const std::deque<Layer>& layers = *sorted.layers;
    std::vector<uint32_t>& keys = sorted.keys;
    keys.resize(faceTotal);
    Grouping grouping(groups);
    classify(layers, textures, grouping, keys.data());
    for (uint32_t key : keys) ++groups[groupOf(key)].faceCount;
    std::vector<Piece>& pieces = sorted.pieces;
    pieces = piecesOf(layers, groups, faceTotal, pieceLimit);
    std::vector<CellBox> pieceBoxes(pieces.size());
    sorted.cellOfFace.resize(faceTotal);
    Build build = sorted.build();
    build.grid = &grid;
    build.faceTotal = faceTotal;
    build.boxes = pieceBoxes.data();
    placeInCells(build, grid, cellBoxes, groups.size());
    for (const Piece& piece : pieces) wireIndexCount += piece.edgeIndices;
    const size_t cells = cellBoxes.size();
    sorted.cells = cells;

    // Where each piece's faces go: the groups one after another, each cell by cell (so that a
    // cell seen is one range of the group), the pieces in table order within a cell.
    uint32_t first = 0;
    for (size_t g = 0, p = 0; g < groups.size(); ++g) {
        groups[g].firstFace = first;
        groupCellsAt.push_back(groupCells.size());
        while (p < pieces.size() && pieces[p].slot < groups[g].slot) ++p;
        size_t pieceEnd = p;
        while (pieceEnd < pieces.size() && pieces[pieceEnd].slot == groups[g].slot) ++pieceEnd;
        for (size_t c = 0; c < cells; ++c) {
            const uint32_t start = first;
            for (size_t q = p; q < pieceEnd; ++q) {
                const size_t at = (g - pieces[q].firstGroup) * cells + c;
                if (at >= pieces[q].faceAt.size()) continue;
                const uint32_t count = pieces[q].faceAt[at];
                pieces[q].faceAt[at] = first;
                first += count;
            }
            if (first != start) groupCells.push_back({static_cast<uint32_t>(c), start, first - start});
        }
    }
    groupCellsAt.push_back(groupCells.size());
    // The wire-frame's edges: by layer in table order, within a layer cell by cell.
    size_t tableFace = 0, layerEdges = 0;
    for (size_t slot = 0, p = 0; slot < layers.size(); ++slot) {
        LayerRange range = {static_cast<uint32_t>(slot), layerEdges, 0, tableFace,
                            static_cast<size_t>(layers[slot].faceCount), wireCells.size(), 0};
        size_t pieceEnd = p;
        while (pieceEnd < pieces.size() && pieces[pieceEnd].slot == slot) ++pieceEnd;
        for (size_t c = 0; c < cells; ++c) {
            const size_t start = layerEdges;
            for (size_t q = p; q < pieceEnd; ++q) {
                const uint32_t count = pieces[q].edgeAt[c];
                pieces[q].edgeAt[c] = static_cast<uint32_t>(layerEdges);
                layerEdges += count;
            }
            if (layerEdges != start)
                wireCells.push_back({static_cast<uint32_t>(c), static_cast<uint32_t>(start),
                                     static_cast<uint32_t>(layerEdges - start)});
        }
        p = pieceEnd;
        range.wireIndexCount = layerEdges - range.firstWireIndex;
        range.wireCellCount = wireCells.size() - range.firstWireCell;
        tableFace += range.faceCount;
        layerRanges.push_back(range);
    }
}

namespace {

struct SortJob {
    FaceArrays* arrays;
    const LayerTextures* textures;
};

}  // namespace

void FaceArrays::sortOnHelper(void* data) {
    auto& job = *static_cast<SortJob*>(data);
    job.arrays->sortFaces(*job.arrays->sources, *job.textures);
}

bool FaceArrays::buildArrays(const std::deque<Layer>& layers, const LayerTextures& textures) {
    for (const Layer& layer : layers) faceTotal += static_cast<size_t>(layer.faceCount);
    if (faceTotal == 0) return true;
    if (faceTotal > MAX_FACES) return false;
    sources.reset(new (std::nothrow) Sources{&layers, {}, {}, {}, 0});
    if (!sources) return false;
    // The driver makes the solid's buffers on this thread (llvmpipe clears them as it does, at
    // about 2 GB/s) while a helper sorts the faces; they are written once both are done. A
    // small model's are written on the host, for its first drawing.
    SortJob job = {this, &textures};
    JobThread sorter;
    const bool apart = sorter.start() && sorter.give(sortOnHelper, &job);
    const size_t cornerBytes = 4 * faceTotal * CORNER_BYTES;
    const size_t solidBytes = faceTotal * SOLID_INDICES_PER_FACE * sizeof(uint32_t);
    solidOnHost = toBuffers && hostFirst && cornerBytes + solidBytes <= HOST_FIRST_BYTES;
    void* cornerData = beginArray(corners, cornerBytes, solidOnHost);
    auto* solid = static_cast<uint32_t*>(beginArray(solidIndices, solidBytes, solidOnHost));
    if (apart)
        sorter.wait();
    else
        sortFaces(*sources, textures);
    if (!cornerData || !solid) return false;
    Build build = sources->build();
    build.corner = runsOf(cornerData, 4 * faceTotal);
    build.solid = solid;
    shareWork(build.pieces->size(), writePiece, &build);
    const bool ended = endArray(corners);
    if (!endArray(solidIndices) || !ended) return false;
    wireState = normalsState = Later::toMake;
    return true;
}

bool FaceArrays::madeWire() const {
    return madeOnFirstUse(wireState, wireIndices, wireIndexCount * sizeof(uint32_t), writeWirePiece);
}

bool FaceArrays::madeNormals() const {
    return madeOnFirstUse(normalsState, normalLines, 2 * faceTotal * sizeof(Vector), writeNormalsPiece);
}

bool FaceArrays::madeOnFirstUse(Later& state, Array& array, size_t bytes, void (*write)(void*, size_t)) const {
    if (state == Later::toMake) {
        state = Later::failed;
        Build build = sources->build();
        void* room = beginArray(array, bytes);
        build.firstEdge = static_cast<uint32_t*>(room);  // each writer takes the room as its kind
        build.lines = static_cast<Vector*>(room);
        if (room) shareWork(sources->pieces.size(), write, &build);
        if (room && endArray(array)) state = Later::made;
        if (state == Later::failed) release(array);
        dropSourcesOnceMade();
    }
    return state == Later::made;
}

void FaceArrays::dropSourcesOnceMade() const {
    if (wireState != Later::toMake && normalsState != Later::toMake) sources.reset();
}

// Where the array's bytes are to be written: its mapped buffer, else its host block. Null when
// neither can be had, or for an empty array.
void* FaceArrays::beginArray(Array& array, size_t bytes, bool onHost) const {
    arrayBytes += bytes;
    if (bytes == 0) return nullptr;
    if (toBuffers && !onHost) {
        clearErrors();
        gl.genBuffers(1, &array.buffer);
        gl.bindBuffer(array.target, array.buffer);
        gl.bufferData(array.target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
        if (glGetError() != GL_NO_ERROR) return nullptr;
        void* data = gl.mapBuffer ? gl.mapBuffer(array.target, GL_WRITE_ONLY) : nullptr;
        array.mapped = data != nullptr;
        if (array.mapped) return data;
    }
    return array.host.allocate(bytes) ? array.host.data : nullptr;
}

// The array written: unmapped, or uploaded from the host block, which is then freed. False when
// the buffer lost or refused its contents.
bool FaceArrays::endArray(Array& array) const {
    if (!toBuffers || array.buffer == 0) return true;
    gl.bindBuffer(array.target, array.buffer);
    bool kept = true;
    if (array.mapped) {
        // The contents can be lost while mapped (a mode switch, say); then they are not drawn.
        kept = gl.unmapBuffer(array.target) == GL_TRUE;
        array.mapped = false;
    } else {
        clearErrors();
        gl.bufferData(array.target, static_cast<GLsizeiptr>(array.host.bytes), array.host.data, GL_STATIC_DRAW);
        kept = glGetError() == GL_NO_ERROR;
        array.host.release();
    }
    gl.bindBuffer(array.target, 0);
    return kept;
}

// The solid's arrays, drawn once from the host, uploaded; one that cannot be stays a client array.
void FaceArrays::moveSolidToBuffers() const {
    solidOnHost = false;
    for (Array* array : {&corners, &solidIndices}) {
        if (!array->host.data) continue;
        clearErrors();
        gl.genBuffers(1, &array->buffer);
        gl.bindBuffer(array->target, array->buffer);
        gl.bufferData(array->target, static_cast<GLsizeiptr>(array->host.bytes), array->host.data, GL_STATIC_DRAW);
        const bool kept = glGetError() == GL_NO_ERROR;
        gl.bindBuffer(array->target, 0);
        if (kept) {
            array->host.release();
        } else {
            gl.deleteBuffers(1, &array->buffer);
            array->buffer = 0;
        }
    }
}

void FaceArrays::release(Array& array) const {
    if (array.buffer != 0) {
        if (array.mapped) {
            gl.bindBuffer(array.target, array.buffer);
            gl.unmapBuffer(array.target);
            gl.bindBuffer(array.target, 0);
        }
        gl.deleteBuffers(1, &array.buffer);
    }
    array.buffer = 0;
    array.mapped = false;
    array.host.release();
}

void FaceArrays::releaseAll() {
    for (Array* array : {&corners, &solidIndices, &wireIndices, &normalLines}) release(*array);
    sources.reset();
    wireState = normalsState = Later::toMake;
    groups.clear();
    layerRanges.clear();
    cellBoxes.clear();
    groupCells.clear();
    groupCellsAt.clear();
    wireCells.clear();
    faceTotal = 0;
    wireIndexCount = 0;
    solidOnHost = cornersDrawn = false;
    arrayBytes = 0;
}

uintptr_t FaceArrays::use(const Array& array) const {
    if (toBuffers) gl.bindBuffer(array.target, array.buffer);  // none for an array on the host
    return array.buffer != 0 ? 0 : reinterpret_cast<uintptr_t>(array.host.data);
}

void FaceArrays::unbind() const {
    if (!toBuffers) return;
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void FaceArrays::drawRange(GLenum mode, size_t firstVertex, size_t vertexCount, uintptr_t indices,
                           size_t firstIndex, size_t indexCount) const {
    const void* first = at(indices, firstIndex * sizeof(uint32_t));
    GLsizei count = static_cast<GLsizei>(indexCount);
    if (gl.drawRangeElements) {
        gl.drawRangeElements(mode, static_cast<GLuint>(firstVertex),
                             static_cast<GLuint>(firstVertex + vertexCount - 1), count, GL_UNSIGNED_INT, first);
    } else {
        glDrawElements(mode, count, GL_UNSIGNED_INT, first);
    }
}

bool FaceArrays::shows(const uint8_t* shown, size_t shownCount, uint32_t slot) {
    return !shown || slot >= shownCount || shown[slot] != 0;
}

// The cells this draw takes, from the current matrices; with a budget, the faces each cell holds
// in the layers shown decide how many of the nearest are taken.
std::vector<uint8_t> FaceArrays::cellsDrawn(const uint8_t* shown, size_t shownCount) const {
    if (!culling) return std::vector<uint8_t>(cellBoxes.size(), 1);
    std::vector<size_t> faces;
    if (faceBudget != 0) {
        faces.assign(cellBoxes.size(), 0);
        for (size_t g = 0; g < groups.size(); ++g) {
            if (!shows(shown, shownCount, groups[g].slot)) continue;
            for (size_t r = groupCellsAt[g]; r < groupCellsAt[g + 1]; ++r) faces[groupCells[r].cell] += groupCells[r].count;
        }
    }
    return chooseCells(ViewVolume::current(), cellBoxes, faces, faceBudget);
}

// The ranges of cells drawn, those next to each other in the array joined into one call.
void FaceArrays::drawCellRuns(GLenum mode, const std::vector<uint8_t>& drawn, const CellRange* begin,
                              const CellRange* end, size_t perFace, uintptr_t indices, bool wholeArray) const {
    for (const CellRange* r = begin; r != end;) {
        if (!drawn[r->cell]) {
            ++r;
            continue;
        }
        const size_t first = r->first;
        size_t last = first + r->count;
        for (++r; r != end && drawn[r->cell] && r->first == last; ++r) last += r->count;
        if (wholeArray)
            drawRange(mode, 0, 4 * faceTotal, indices, first, last - first);
        else
            drawRange(mode, 4 * first, 4 * (last - first), indices, perFace * first, perFace * (last - first));
    }
}

// The corners written on the host serve the first drawing that takes them, the solid's or the
// wire-frame's (a model read while the wire-frame is on draws no solid); the next one moves the
// solid's arrays into buffer objects first.
void FaceArrays::drawingCorners() const {
    if (solidOnHost && cornersDrawn) moveSolidToBuffers();
    cornersDrawn = true;
}

void FaceArrays::drawSolid(const uint8_t* shown, size_t shownCount) const {
    drawingCorners();
    if (faceTotal != 0) {
        uintptr_t vertices = use(corners);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, at(vertices, 0));
        glNormalPointer(GL_FLOAT, 0, at(vertices, normalsAt(4 * faceTotal)));
        glTexCoordPointer(2, GL_SHORT, 0, at(vertices, texCoordsAt(4 * faceTotal)));
        uintptr_t indices = use(solidIndices);
        const std::vector<uint8_t> drawn = cellsDrawn(shown, shownCount);
        for (size_t g = 0; g < groups.size(); ++g) {
            if (!shows(shown, shownCount, groups[g].slot)) continue;
            useSurface(groups[g]);
            drawCellRuns(GL_TRIANGLES, drawn, groupCells.data() + groupCellsAt[g], groupCells.data() + groupCellsAt[g + 1],
                         SOLID_INDICES_PER_FACE, indices, false);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        unbind();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

// Unlike the scene's two loops a face, which outline the strip's two triangles, an opened
// model's wire-frame shows the face as its file describes it: the four edges of the
// quadrilateral, without the diagonal of its triangulation, less the edges the file marks
// invisible (so that faces put together into a larger polygon show its outline alone).
void FaceArrays::drawWire(const uint8_t* shown, size_t shownCount) const {
    drawingCorners();
    glDisable(GL_TEXTURE_2D);
    if (wireIndexCount != 0 && madeWire()) {
        uintptr_t vertices = use(corners);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, at(vertices, 0));
        const uintptr_t indices = use(wireIndices);
        const std::vector<uint8_t> drawn = cellsDrawn(shown, shownCount);
        for (const LayerRange& range : layerRanges)
            if (range.wireIndexCount != 0 && shows(shown, shownCount, range.slot))
                drawCellRuns(GL_LINES, drawn, wireCells.data() + range.firstWireCell,
                             wireCells.data() + range.firstWireCell + range.wireCellCount, 0, indices, true);
        glDisableClientState(GL_VERTEX_ARRAY);
        unbind();
    }
    glEnable(GL_TEXTURE_2D);
}

void FaceArrays::drawNormals(const uint8_t* shown, size_t shownCount) const {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 0.0f);
    if (faceTotal != 0 && madeNormals()) {
        uintptr_t vertices = use(normalLines);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, at(vertices, 0));
        for (const LayerRange& range : layerRanges)
            if (range.faceCount != 0 && shows(shown, shownCount, range.slot))
                glDrawArrays(GL_LINES, static_cast<GLint>(2 * range.firstFace),
                             static_cast<GLsizei>(2 * range.faceCount));
        glDisableClientState(GL_VERTEX_ARRAY);
        unbind();
    }
    glEnable(GL_TEXTURE_2D);
}
