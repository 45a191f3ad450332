// Where an insert puts its block's faces: the insertion point, scales, rotation and extrusion
// direction of an INSERT (and each copy of its column/row array) as one affine transform, which
// composes with the inserts around it.
#pragma once

#include <cstdint>

// Row-major 3 x 4: x' = m[0][0] x + m[0][1] y + m[0][2] z + m[0][3], and so on.
struct Transform {
    double m[3][4];
};

Transform identityTransform();
Transform compose(const Transform& outer, const Transform& inner);  // inner first, then outer
void applyTransform(const Transform& transform, const double in[3], double out[3]);
// True when the transform turns space inside out (an odd number of negative scales): faces
// must then be turned round to keep facing the way they did.
bool mirrors(const Transform& transform);

struct InsertPlacement {
    double point[3] = {0, 0, 0};  // in the insert's object coordinates
    double scale[3] = {1, 1, 1};
    double rotationDegrees = 0;
    double extrusion[3] = {0, 0, 1};
    int32_t columns = 1;
    int32_t rows = 1;
    double columnSpacing = 0;
    double rowSpacing = 0;
};

// Copy (column, row) of the insert, for block coordinates already taken relative to the
// block's base point: scaled, moved along the array, rotated, moved to the insertion point,
// then set in the extrusion's coordinate system.
Transform insertTransform(const InsertPlacement& placement, int32_t column, int32_t row);
