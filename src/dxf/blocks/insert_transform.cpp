/*
 * Builds the affine transform for one copy of an insert and does the arithmetic on such
 * transforms. insertTransform works in the insert's object coordinates, then uses objectAxes and
 * compose to leave them. Nested inserts chain through compose, and applyTransform takes points
 * through the result.
 */
#include "dxf/blocks/insert_transform.h"

#include <cmath>

#include "dxf/object_axes.h"

namespace {

constexpr double DEGREES = 3.14159265358979323846 / 180.0;

}  // namespace

Transform identityTransform() {
    Transform t = {};
    for (int i = 0; i < 3; ++i) t.m[i][i] = 1.0;
    return t;
}

Transform compose(const Transform& outer, const Transform& inner) {
    Transform t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The unwritten last row is 0 0 0 1, so only the translation column takes outer's own
            // offset.
            double sum = c == 3 ? outer.m[r][3] : 0.0;
            for (int k = 0; k < 3; ++k) sum += outer.m[r][k] * inner.m[k][c];
            t.m[r][c] = sum;
        }
    }
    return t;
}

void applyTransform(const Transform& t, const double in[3], double out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = t.m[r][0] * in[0] + t.m[r][1] * in[1] + t.m[r][2] * in[2] + t.m[r][3];
}

bool mirrors(const Transform& t) {
    const auto& m = t.m;
    double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // A zero scale gives 0 and counts as not mirrored.
    return determinant < 0.0;
}

Transform insertTransform(const InsertPlacement& p, int32_t column, int32_t row) {
    double angle = std::fmod(p.rotationDegrees, 360.0) * DEGREES;
    double c = std::cos(angle), s = std::sin(angle);
    double along[2] = {column * p.columnSpacing, row * p.rowSpacing};
    // In object coordinates: rotate (scale, then the array offset), then move to the point.
    Transform local = {};
    local.m[0][0] = c * p.scale[0];
    local.m[0][1] = -s * p.scale[1];
    local.m[1][0] = s * p.scale[0];
    local.m[1][1] = c * p.scale[1];
    local.m[2][2] = p.scale[2];
    // The array offset is rotated but not scaled: at 90 degrees, column 2 with spacing 10 lands 20
    // along y from the point.
    local.m[0][3] = p.point[0] + c * along[0] - s * along[1];
    local.m[1][3] = p.point[1] + s * along[0] + c * along[1];
    local.m[2][3] = p.point[2];
    double axes[3][3];
    objectAxes(p.extrusion, axes[0], axes[1], axes[2]);
    Transform toWorld = {};
    // The axes are held as rows and become the columns of toWorld.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) toWorld.m[r][k] = axes[k][r];
    return compose(toWorld, local);
}
