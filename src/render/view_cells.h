// The spatial cells an opened model's arrays are sorted into, so that a frame draws only the
// cells its view volume can see, and, while the camera moves, only the nearest of them.
//
// A grid over the box of the model's stored coordinates; a face or segment belongs to the cell
// its middle falls in, and each cell's box grows to hold all it was given, so that a cell's box
// bounds everything drawn from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CellBox {
    float lo[3];
    float hi[3];
};

class CellGrid {
public:
    // At most this many cells: one draw call a cell and group stays cheap beside its faces.
    static constexpr size_t MAX_CELLS = 4096;

    // A grid over the box [lo, hi] of about `wanted` cells (at least one), cut along each axis
    // in proportion to the box's extent there.
    void cover(const float* lo, const float* hi, size_t wanted);
    size_t count() const { return dims[0] * dims[1] * dims[2]; }
    uint32_t cellOf(const float* point) const;

private:
    float origin[3] = {0, 0, 0};
    float step[3] = {1, 1, 1};  // a cell's size along each axis
    size_t dims[3] = {1, 1, 1};
};

// What the current GL matrices see: the view volume's six planes and the eye, both in the
// coordinates the arrays are drawn in.
class ViewVolume {
public:
    // From GL's modelview and projection matrices; a volume that cannot be made sees everything.
    static ViewVolume current();
    // False only where the box lies wholly outside one plane: what is drawn from it is clipped away.
    bool sees(const CellBox& box) const;
    // The distance from the eye to the box (0 inside it), for nearest-first drawing.
    double distanceTo(const CellBox& box) const;

private:
    bool all = true;
    double planes[6][4] = {};
    double eye[3] = {0, 0, 0};
};

// The cells a frame draws, one flag a cell. Without a budget, every cell the view sees; with one,
// the nearest of those until about `budget` faces (faces[cell] in each) are chosen.
std::vector<uint8_t> chooseCells(const ViewVolume& view, const std::vector<CellBox>& boxes,
                                 const std::vector<size_t>& faces, size_t budget);

// Grows box to hold point; a fresh box is empty (lo above hi).
void growBox(CellBox& box, const float* point);
CellBox emptyBox();
