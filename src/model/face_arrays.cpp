// An opened model's faces turned into vertex arrays, and their drawing.
#include "model/face_arrays.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "model/dxf_model.h"

namespace {

struct CornerVertex {
    float position[3];
    float normal[3];
    int16_t texCoord[2];  // 0 or 1, exact as shorts
};
static_assert(sizeof(CornerVertex) == 28);

struct LineVertex {
    float position[3];
};

// The solid drawing's texture coordinates: corner 1 at the texture's origin.
constexpr int16_t CORNER_TEX_COORDS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The immediate strip 2-1-3-4 as two triangles with the strip's own vertex order and winding:
// (2, 1, 3), then (3, 1, 4).
constexpr uint32_t SOLID_CORNERS[6] = {1, 0, 2, 2, 0, 3};
constexpr size_t SOLID_INDICES_PER_FACE = 6;

const FaceLook WHITE_LOOK = {{255, 255, 255}, 0};

const FaceLook& lookOf(const Layer& layer, int32_t face) {
    size_t i = static_cast<size_t>(face);
    return i < layer.looks.size() ? layer.looks[i] : WHITE_LOOK;
}

bool sameCorner(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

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

    uint32_t forLayer(const Layer& layer, size_t slot) {
        if (layerGroups.size() <= slot) layerGroups.resize(slot + 1, NONE);
        if (layerGroups[slot] == NONE) {
            layerGroups[slot] = add({true, layer.texture, {255, 255, 255}, 0, 0});
        }
        return layerGroups[slot];
    }

    uint32_t forColour(const uint8_t* rgb) {
        uint32_t key = static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
        if (key == lastKey) return lastGroup;
        auto found = byColour.find(key);
        uint32_t group = found != byColour.end() ? found->second : add({false, 0, {rgb[0], rgb[1], rgb[2]}, 0, 0});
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
    std::vector<uint32_t> layerGroups;
    std::unordered_map<uint32_t, uint32_t> byColour;
    uint32_t lastKey = NONE;  // never a 24-bit colour
    uint32_t lastGroup = 0;
};

// Calls visit(layer, face index, group) for every face in table order.
template <typename Visit>
void forEachFace(const std::deque<Layer>& layers, Grouping& grouping, Visit visit) {
    for (size_t slot = 0; slot < layers.size(); ++slot) {
        const Layer& layer = layers[slot];
        if (layer.faceCount == 0) continue;
        if (layer.textured) {
            uint32_t group = grouping.forLayer(layer, slot);
            for (int32_t i = 0; i < layer.faceCount; ++i) visit(layer, i, group);
        } else {
            for (int32_t i = 0; i < layer.faceCount; ++i) visit(layer, i, grouping.forColour(lookOf(layer, i).rgb));
        }
    }
}

const void* at(uintptr_t base, size_t offset) { return reinterpret_cast<const void*>(base + offset); }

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
    data = std::malloc(size);
    if (!data) return false;
    bytes = size;
    return true;
}

void FaceArrays::HostBlock::release() {
    std::free(data);
    data = nullptr;
    bytes = 0;
}

FaceArrays::~FaceArrays() { releaseAll(); }

bool FaceArrays::build(const std::deque<Layer>& layers) {
    releaseAll();
    gl = findBufferProcedures();
    toBuffers = gl.buffersAvailable();
    if (buildArrays(layers)) return true;
    releaseAll();
    if (!toBuffers) return false;
    // The context could not take a buffer (or the host ran short while making it): try once more
    // with the host copies as the arrays.
    toBuffers = false;
    if (buildArrays(layers)) return true;
    releaseAll();
    return false;
}

bool FaceArrays::buildArrays(const std::deque<Layer>& layers) {
    // The groups and the sizes of the arrays.
    Grouping grouping(groups);
    forEachFace(layers, grouping, [&](const Layer& layer, int32_t i, uint32_t group) {
        ++groups[group].faceCount;
        wireIndexCount += 2 * static_cast<size_t>(std::popcount(wireEdges(layer.facesBegin[i], lookOf(layer, i))));
        ++faceTotal;
    });
    if (faceTotal == 0) return true;
    if (faceTotal > MAX_FACES) return false;
    std::vector<uint32_t> nextFace(groups.size());  // where each group's next face goes
    uint32_t first = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        groups[g].firstFace = first;
        nextFace[g] = first;
        first += groups[g].faceCount;
    }

    // Corners in group order; the wire-frame's edges between them, in table order.
    if (!corners.allocate(faceTotal * 4 * sizeof(CornerVertex))) return false;
    if (!wireIndices.allocate(wireIndexCount * sizeof(uint32_t))) return false;
    auto* corner = static_cast<CornerVertex*>(corners.data);
    auto* edge = static_cast<uint32_t*>(wireIndices.data);
    forEachFace(layers, grouping, [&](const Layer& layer, int32_t i, uint32_t group) {
        const Face& face = layer.facesBegin[i];
        uint32_t base = 4 * nextFace[group]++;
        for (int k = 0; k < 4; ++k) {
            CornerVertex& v = corner[base + k];
            std::memcpy(v.position, face.vertices[k], sizeof v.position);
            std::memcpy(v.normal, face.normal, sizeof v.normal);
            v.texCoord[0] = CORNER_TEX_COORDS[k][0];
            v.texCoord[1] = CORNER_TEX_COORDS[k][1];
        }
        unsigned edges = wireEdges(face, lookOf(layer, i));
        for (uint32_t k = 0; k < 4; ++k) {
            if (!(edges & (1u << k))) continue;
            *edge++ = base + k;
            *edge++ = base + (k + 1) % 4;
        }
    });
    if (!keep(corners, GL_ARRAY_BUFFER, cornerBuffer)) return false;
    if (!keep(wireIndices, GL_ELEMENT_ARRAY_BUFFER, wireIndexBuffer)) return false;

    // The solid's triangles: the same pattern for every face, as the groups lie one after another.
    if (!solidIndices.allocate(faceTotal * SOLID_INDICES_PER_FACE * sizeof(uint32_t))) return false;
    auto* index = static_cast<uint32_t*>(solidIndices.data);
    for (uint32_t face = 0; face < faceTotal; ++face)
        for (uint32_t k : SOLID_CORNERS) *index++ = 4 * face + k;
    if (!keep(solidIndices, GL_ELEMENT_ARRAY_BUFFER, solidIndexBuffer)) return false;

    // Each normal as a line from the middle of the diagonal 1-3.
    if (!normalLines.allocate(faceTotal * 2 * sizeof(LineVertex))) return false;
    auto* line = static_cast<LineVertex*>(normalLines.data);
    for (const Layer& layer : layers) {
        for (int32_t i = 0; i < layer.faceCount; ++i, line += 2)
            normalLine(layer.facesBegin[i], line[0].position, line[1].position);
    }
    return keep(normalLines, GL_ARRAY_BUFFER, normalBuffer);
}

// With buffer objects: uploads the block and frees it. False when the context could not take it.
bool FaceArrays::keep(HostBlock& block, GLenum target, GLuint& buffer) {
    if (!toBuffers || block.bytes == 0) return true;
    // Only the upload's own error is wanted; earlier ones are flags of their own, cleared here.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    gl.genBuffers(1, &buffer);
    gl.bindBuffer(target, buffer);
    gl.bufferData(target, static_cast<GLsizeiptr>(block.bytes), block.data, GL_STATIC_DRAW);
    bool taken = glGetError() == GL_NO_ERROR;
    gl.bindBuffer(target, 0);
    block.release();
    return taken;
}

void FaceArrays::releaseAll() {
    for (GLuint* buffer : {&cornerBuffer, &solidIndexBuffer, &wireIndexBuffer, &normalBuffer}) {
        if (*buffer != 0) gl.deleteBuffers(1, buffer);
        *buffer = 0;
    }
    corners.release();
    solidIndices.release();
    wireIndices.release();
    normalLines.release();
    groups.clear();
    faceTotal = 0;
    wireIndexCount = 0;
}

uintptr_t FaceArrays::useArray(GLuint buffer, const HostBlock& block) const {
    if (!toBuffers) return reinterpret_cast<uintptr_t>(block.data);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffer);
    return 0;
}

uintptr_t FaceArrays::useElements(GLuint buffer, const HostBlock& block) const {
    if (!toBuffers) return reinterpret_cast<uintptr_t>(block.data);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    return 0;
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

void FaceArrays::drawSolid() const {
    if (faceTotal != 0) {
        uintptr_t vertices = useArray(cornerBuffer, corners);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(CornerVertex), at(vertices, offsetof(CornerVertex, position)));
        glNormalPointer(GL_FLOAT, sizeof(CornerVertex), at(vertices, offsetof(CornerVertex, normal)));
        glTexCoordPointer(2, GL_SHORT, sizeof(CornerVertex), at(vertices, offsetof(CornerVertex, texCoord)));
        uintptr_t indices = useElements(solidIndexBuffer, solidIndices);
        for (const Group& group : groups) {
            useSurface(group);
            drawRange(GL_TRIANGLES, 4 * size_t{group.firstFace}, 4 * size_t{group.faceCount}, indices,
                      SOLID_INDICES_PER_FACE * group.firstFace, SOLID_INDICES_PER_FACE * group.faceCount);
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
void FaceArrays::drawWire() const {
    glDisable(GL_TEXTURE_2D);
    if (wireIndexCount != 0) {
        uintptr_t vertices = useArray(cornerBuffer, corners);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(CornerVertex), at(vertices, offsetof(CornerVertex, position)));
        drawRange(GL_LINES, 0, 4 * faceTotal, useElements(wireIndexBuffer, wireIndices), 0, wireIndexCount);
        glDisableClientState(GL_VERTEX_ARRAY);
        unbind();
    }
    glEnable(GL_TEXTURE_2D);
}

void FaceArrays::drawNormals() const {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 0.0f);
    if (faceTotal != 0) {
        uintptr_t vertices = useArray(normalBuffer, normalLines);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(LineVertex), at(vertices, 0));
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * faceTotal));
        glDisableClientState(GL_VERTEX_ARRAY);
        unbind();
    }
    glEnable(GL_TEXTURE_2D);
}
