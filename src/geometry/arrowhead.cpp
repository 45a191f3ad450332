/*
 * Lays out the triangle from a unit vector along the leader and a sideways one, checking each
 * length before dividing by it.
 */
#include "geometry/arrowhead.h"

bool arrowheadFace(const Point3& tip, const Point3& next, const Point3& normal, double size, Quad& face) {
    if (!(size > 0)) return false;
    Point3 along = next - tip;
    const double run = length(along);
    if (!(run > 0)) return false;
    along = along * (1 / run);
    Point3 side = cross(normal, along);
    const double sideLength = length(side);
    if (!(sideLength > 0)) return false;
    // Half the width: size 3 puts each base corner 0.5 off the axis.
    side = side * (size / 6 / sideLength);
    const Point3 base = tip + along * size;
    face = {{tip, base + side, base - side, base - side}};
    for (const Point3& corner : face.corners)
        if (!isFinite(corner)) return false;
    return true;
}
