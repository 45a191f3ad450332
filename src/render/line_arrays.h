// An opened model's segments as one vertex array, made once when the model is read and drawn
// unlit with one call per layer and colour (so that a hidden layer's are left out): from a vertex
// buffer object where the context has one, else from a GL 1.1 client array. Segments whose two
// ends are one point are dots, drawn as points.
//
// Cost per segment: its two ends, 24 bytes, in the buffer (or on the host without buffers);
// while the array is made, the same again on the host.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "render/buffer_objects.h"
#include "render/view_cells.h"

class Layer;

class LineArrays {
public:
    LineArrays() = default;
    ~LineArrays();  // deletes the buffer object: the context that built it must be current
    LineArrays(const LineArrays&) = delete;
    LineArrays& operator=(const LineArrays&) = delete;

    // Turns the layers' segments into the array. False when memory runs out or there are more
    // segments than one draw call takes (MAX_SEGMENTS): then nothing is kept or drawn.
    bool build(const std::deque<Layer>& layers);

    // The segments of the layers shown (shown[slot] not 0; all where shown is null, and slots
    // beyond shownCount) in the spatial cells the current matrices can see (all with culling off). Leaves GL as it found it, but for the current colour; no array enabled,
    // no buffer bound.
    void draw(const uint8_t* shown = nullptr, size_t shownCount = 0) const;

    struct Run {
        uint32_t slot;
        uint8_t rgb[3];
        GLenum mode;         // GL_LINES, or GL_POINTS for dots
        uint32_t firstVertex;
        uint32_t vertexCount;
    };
    const std::vector<Run>& runs() const { return drawn; }
    bool inBufferObject() const { return buffer != 0; }
    size_t segmentCount() const { return vertexTotal / 2; }
    void cullCells(bool on) { culling = on; }
    size_t cellCount() const { return cellBoxes.size(); }

    static constexpr size_t MAX_SEGMENTS = INT32_MAX / 2;

private:
    void release();

    // A run's segments in one cell, as vertices of the array; each run's lie cell by cell.
    struct CellRange {
        uint32_t cell;
        uint32_t firstVertex;
        uint32_t vertexCount;
    };
    CellGrid grid;
    std::vector<CellBox> cellBoxes;
    std::vector<CellRange> runCells;  // each run's, in the order of the runs
    std::vector<size_t> runCellsAt;   // where each run's start in runCells, and the end
    bool culling = true;

    BufferProcedures gl;
    GLuint buffer = 0;
    float* host = nullptr;  // the vertices (malloc), where there is no buffer object
    std::vector<Run> drawn;
    size_t vertexTotal = 0;
};
