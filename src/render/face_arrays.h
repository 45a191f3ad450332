// An opened model's faces as vertex arrays, made once when the model is read and drawn with one
// call per group of faces that look alike (one texture, or one colour): from vertex buffer
// objects where the context has them, else from GL 1.1 client arrays.
//
// Cost per face: the solid's four corners, 28 bytes each (position, normal, texture coordinate as
// two shorts; each attribute in a run of its own), 112 bytes, and its two triangles' six 4-byte
// indices, 24 bytes; the wire-frame's edges, up to four pairs of indices, 32 bytes; the normal
// line, two positions, 24 bytes. At most 192 bytes a face in all. The wire-frame's and the
// normals' arrays are made when first drawn (a big model's first frame does not wait for them);
// until both are, the host keeps 6 bytes a face to make them from, with the layers' faces. With
// buffer objects the arrays are written straight into the mapped buffers and the host holds no
// copy (where a buffer cannot be mapped, its host copy is freed as soon as it is uploaded); with
// client arrays the host copy is what is drawn. The solid's arrays of a model of up to
// HOST_FIRST_BYTES are the exception: they are written on the host, the first drawing of the
// solid or the wire-frame is made from there, and the next one moves them into buffer objects
// first (llvmpipe makes a buffer object at about 2 GB/s on one thread: 63 ms before the first
// frame of a 1M-face model). For a moment then both copies are held.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "render/buffer_objects.h"
#include "render/view_cells.h"

class Layer;
class LayerTextures;

class FaceArrays {
public:
    FaceArrays();
    ~FaceArrays();  // deletes the buffer objects: the context that built them must be current
    FaceArrays(const FaceArrays&) = delete;
    FaceArrays& operator=(const FaceArrays&) = delete;

    // Turns the layers' faces into arrays, after the texture pass (textures decide the groups).
    // Buffer objects need a current context that has them; otherwise the arrays stay on the host.
    // False when memory runs out or there are more faces than one draw call takes (MAX_FACES):
    // then nothing is kept and nothing is drawn.
    bool build(const std::deque<Layer>& layers, const LayerTextures& textures);

    // Each as the model drawing leaves GL: texturing on; the solid drawing white, the normals
    // yellow; no array enabled and no buffer bound. Layers whose slot is 0 in shown are left
    // out (slots past shownCount, or all with a null shown, are drawn).
    void drawSolid(const uint8_t* shown = nullptr, size_t shownCount = 0) const;
    void drawWire(const uint8_t* shown = nullptr, size_t shownCount = 0) const;
    void drawNormals(const uint8_t* shown = nullptr, size_t shownCount = 0) const;

    // Each draw leaves out the spatial cells the current matrices cannot see (off: all drawn,
    // for comparing pictures). A budget above 0, for a camera in motion, draws the nearest seen
    // cells until about that many faces; 0 draws every cell seen.
    void cullCells(bool on) { culling = on; }
    // The faces a piece of the building holds at most (0: the build's own choice, from the
    // cores), for comparing arrays built in many pieces with those of one.
    void cutInPieces(size_t faces) { pieceLimit = faces; }
    // Whether a small model's solid is first drawn from the host (the default), for comparing
    // the drawing from buffer objects alone with the client arrays'. Before build().
    void drawFirstFromHost(bool on) { hostFirst = on; }
    static constexpr size_t HOST_FIRST_BYTES = size_t(256) << 20;
    void limitFaces(size_t budget) { faceBudget = budget; }
    size_t cellCount() const { return cellBoxes.size(); }

    bool inBufferObjects() const { return corners.buffer != 0; }
    size_t groupCount() const { return groups.size(); }
    size_t byteSize() const { return arrayBytes; }  // of all arrays, wherever they are held

    // Corner indices of all faces must fit one 32-bit index and one draw call's count.
    static constexpr size_t MAX_FACES = INT32_MAX / 8;

    // Faces drawn together: a textured layer's under white, or untextured faces of one colour
    // of one layer.
    struct Group {
        bool textured;
        GLuint texture;
        uint8_t rgb[3];
        uint32_t firstFace;  // in the corner array, which holds the groups one after the other
        uint32_t faceCount;
        uint32_t slot;       // the layer's
    };

private:
    // A host array; freed with its owner or once uploaded.
    struct HostBlock {
        void* data = nullptr;
        size_t bytes = 0;
        HostBlock() = default;
        ~HostBlock() { release(); }
        HostBlock(const HostBlock&) = delete;
        HostBlock& operator=(const HostBlock&) = delete;
        bool allocate(size_t size);
        void release();
    };

    // One of the arrays: a buffer object, written where it is mapped (else uploaded from the host
    // block), or the host block itself as a client array.
    struct Array {
        explicit Array(GLenum target) : target(target) {}
        GLenum target;
        GLuint buffer = 0;
        HostBlock host;
        bool mapped = false;  // being written straight into the buffer
    };

    bool buildArrays(const std::deque<Layer>& layers, const LayerTextures& textures);
    struct Sources;
    void sortFaces(Sources& sorted, const LayerTextures& textures);
    static void sortOnHelper(void* job);
    void* beginArray(Array& array, size_t bytes, bool onHost = false) const;
    bool endArray(Array& array) const;
    // The wire-frame's or the normals' array, made on first use; false when it cannot be.
    bool madeWire() const;
    bool madeNormals() const;
    enum class Later : uint8_t { toMake, made, failed };
    bool madeOnFirstUse(Later& state, Array& array, size_t bytes, void (*write)(void* data, size_t part)) const;
    void dropSourcesOnceMade() const;
    void drawingCorners() const;
    void moveSolidToBuffers() const;
    void release(Array& array) const;
    void releaseAll();

    // Binds the array's buffer, if any, and gives where the array starts for the gl*Pointer
    // calls: an offset into the buffer, or the host copy's address.
    uintptr_t use(const Array& array) const;
    void unbind() const;
    void drawRange(GLenum mode, size_t firstVertex, size_t vertexCount, uintptr_t indices,
                   size_t firstIndex, size_t indexCount) const;

    static bool shows(const uint8_t* shown, size_t shownCount, uint32_t slot);

    // A group's or a layer's faces (or wire-frame indices) that fall in one cell, in the order
    // they lie in their array.
    struct CellRange {
        uint32_t cell;
        uint32_t first;
        uint32_t count;
    };
    std::vector<uint8_t> cellsDrawn(const uint8_t* shown, size_t shownCount) const;
    void drawCellRuns(GLenum mode, const std::vector<uint8_t>& drawn, const CellRange* begin, const CellRange* end,
                      size_t perFace, uintptr_t indices, bool wholeArray) const;

    // A layer's part of the wire-frame's indices and of the normal lines, both in table order.
    struct LayerRange {
        uint32_t slot;
        size_t firstWireIndex;
        size_t wireIndexCount;
        size_t firstFace;
        size_t faceCount;
        size_t firstWireCell;  // in wireCells
        size_t wireCellCount;
    };

    CellGrid grid;
    std::vector<CellBox> cellBoxes;
    std::vector<CellRange> groupCells;  // each group's, one group after another
    std::vector<size_t> groupCellsAt;   // where each group's start in groupCells, and the end
    std::vector<CellRange> wireCells;   // each layer's, in table order
    bool culling = true;
    size_t faceBudget = 0;
    size_t pieceLimit = 0;
    bool hostFirst = true;
    mutable bool solidOnHost = false;  // written on the host for the first drawing
    mutable bool cornersDrawn = false;  // by a drawing of the solid or the wire-frame

    BufferProcedures gl;
    bool toBuffers = false;
    std::vector<Group> groups;
    std::vector<LayerRange> layerRanges;
    size_t faceTotal = 0;
    size_t wireIndexCount = 0;
    mutable size_t arrayBytes = 0;
    mutable Array corners{GL_ARRAY_BUFFER};
    mutable Array solidIndices{GL_ELEMENT_ARRAY_BUFFER};
    // Made on first use, from what `sources` keeps (how the faces were placed).
    mutable std::unique_ptr<Sources> sources;
    mutable Later wireState = Later::toMake;
    mutable Later normalsState = Later::toMake;
    mutable Array wireIndices{GL_ELEMENT_ARRAY_BUFFER};
    mutable Array normalLines{GL_ARRAY_BUFFER};
};
