// Object coordinates, as every planar entity (and an insert) gives its points: the arbitrary-axis
// rule turns an extrusion direction (groups 210, 220, 230) into the three axes of the entity's
// coordinate system in world coordinates.
#pragma once

// The axes of the object coordinate system of an extrusion direction, unit length. A zero or
// non-finite direction is read as +Z (the world's own axes).
void objectAxes(const double extrusion[3], double xAxis[3], double yAxis[3], double zAxis[3]);

// A point given in the object coordinates of those axes, in world coordinates.
inline void objectToWorld(const double xAxis[3], const double yAxis[3], const double zAxis[3],
                          const double point[3], double world[3]) {
    for (int i = 0; i < 3; ++i) world[i] = xAxis[i] * point[0] + yAxis[i] * point[1] + zAxis[i] * point[2];
}
