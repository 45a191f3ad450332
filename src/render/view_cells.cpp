#include "render/view_cells.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numeric>

void CellGrid::cover(const float* lo, const float* hi, size_t wanted) {
    wanted = std::clamp<size_t>(wanted, 1, MAX_CELLS);
    double extent[3], volume = 1;
    int spread = 0;  // the axes the box extends along
    double largest = 0;
    for (int k = 0; k < 3; ++k) {
        extent[k] = std::isfinite(hi[k] - lo[k]) ? std::max(0.0, double(hi[k]) - lo[k]) : 0.0;
        largest = std::max(largest, extent[k]);
    }
    for (int k = 0; k < 3; ++k) {
        if (extent[k] > largest * 1e-3) {
            volume *= extent[k];
            ++spread;
        }
    }
    const double side = spread > 0 ? std::pow(volume / double(wanted), 1.0 / spread) : 1.0;
    for (int k = 0; k < 3; ++k) {
        origin[k] = std::isfinite(lo[k]) ? lo[k] : 0.0f;
        dims[k] = 1;
        if (spread > 0 && extent[k] > largest * 1e-3)
            dims[k] = static_cast<size_t>(std::clamp(std::lround(extent[k] / side), 1L, 64L));
        step[k] = extent[k] > 0 ? static_cast<float>(extent[k] / double(dims[k])) : 1.0f;
    }
    while (count() > MAX_CELLS) {
        size_t* widest = std::max_element(dims, dims + 3);
        *widest = (*widest + 1) / 2;
        const int k = static_cast<int>(widest - dims);
        step[k] = extent[k] > 0 ? static_cast<float>(extent[k] / double(dims[k])) : 1.0f;
    }
}

uint32_t CellGrid::cellOf(const float* point) const {
    size_t at[3];
    for (int k = 0; k < 3; ++k) {
        const float t = (point[k] - origin[k]) / step[k];
        // NaN and points past the edges (infinite ones too) go to the edge cells; the float is
        // compared before it is converted, which it could not be past the edge.
        const float lastCell = static_cast<float>(dims[k] - 1);
        at[k] = !(t > 0) ? 0 : t < lastCell ? static_cast<size_t>(t) : dims[k] - 1;
    }
    return static_cast<uint32_t>((at[2] * dims[1] + at[1]) * dims[0] + at[0]);
}

CellBox emptyBox() { return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}}; }

void growBox(CellBox& box, const float* point) {
    for (int k = 0; k < 3; ++k) {
        box.lo[k] = std::min(box.lo[k], point[k]);
        box.hi[k] = std::max(box.hi[k], point[k]);
    }
}

ViewVolume ViewVolume::current() {
    ViewVolume view;
    GLdouble m[16], p[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // The clip matrix, projection times modelview, column-major as GL keeps both.
    double c[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += p[k * 4 + row] * m[col * 4 + k];
            c[col * 4 + row] = sum;
        }
    auto rowOf = [&](int r, int k) { return c[k * 4 + r]; };
    // Each plane is the last row plus or minus one of the first three: -w <= x, y, z <= w.
    for (int i = 0; i < 6; ++i) {
        const int r = i / 2;
        const double sign = i % 2 ? -1.0 : 1.0;
        for (int k = 0; k < 4; ++k) view.planes[i][k] = rowOf(3, k) + sign * rowOf(r, k);
    }
    // The eye: the modelview's inverse applied to the origin, -R^T t for a rigid modelview; a
    // scaled one still gives the point its translation undoes, up to the scale, which only
    // orders the cells.
    for (int k = 0; k < 3; ++k) view.eye[k] = -(m[k * 4 + 0] * m[12] + m[k * 4 + 1] * m[13] + m[k * 4 + 2] * m[14]);
    bool finite = true;
    for (const auto& plane : view.planes)
        for (double v : plane) finite = finite && std::isfinite(v);
    view.all = !finite;
    return view;
}

bool ViewVolume::sees(const CellBox& box) const {
    if (all) return true;
    if (!(box.lo[0] <= box.hi[0])) return false;  // an empty cell
    for (const auto& plane : planes) {
        // The box's corner furthest along the plane's normal; a margin of a thousandth of the
        // box, so that rounding here never drops what GL's clipping would keep.
        double reach = plane[3], size = 0;
        for (int k = 0; k < 3; ++k) {
            reach += plane[k] * (plane[k] >= 0 ? box.hi[k] : box.lo[k]);
            size += std::fabs(plane[k]) * (double(box.hi[k]) - box.lo[k]);
        }
        if (reach < -1e-3 * size - 1e-9 * std::fabs(plane[3])) return false;
    }
    return true;
}

double ViewVolume::distanceTo(const CellBox& box) const {
    double squared = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = std::max({double(box.lo[k]) - eye[k], 0.0, eye[k] - double(box.hi[k])});
        squared += d * d;
    }
    return squared;  // ordering alone needs no root
}

std::vector<uint8_t> chooseCells(const ViewVolume& view, const std::vector<CellBox>& boxes,
                                 const std::vector<size_t>& faces, size_t budget) {
    std::vector<uint8_t> chosen(boxes.size(), 0);
    std::vector<uint32_t> seen;
    size_t seenFaces = 0;
    for (size_t cell = 0; cell < boxes.size(); ++cell) {
        if (!view.sees(boxes[cell])) continue;
        chosen[cell] = 1;
        seen.push_back(static_cast<uint32_t>(cell));
        seenFaces += cell < faces.size() ? faces[cell] : 0;
    }
    if (budget == 0 || seenFaces <= budget) return chosen;
    std::vector<double> distance(boxes.size());
    for (uint32_t cell : seen) distance[cell] = view.distanceTo(boxes[cell]);
    std::sort(seen.begin(), seen.end(), [&](uint32_t a, uint32_t b) { return distance[a] < distance[b]; });
    size_t taken = 0;
    for (uint32_t cell : seen) {
        // The nearest cell is always drawn, however many faces it holds.
        if (taken >= budget) chosen[cell] = 0;
        taken += cell < faces.size() ? faces[cell] : 0;
    }
    return chosen;
}
