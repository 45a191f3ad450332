#include "dxf/object_axes.h"

#include <cmath>

namespace {

// Below this, a direction's x and y are "near the world's z axis" and the x axis is taken from
// world y instead of world z.
constexpr double ARBITRARY_AXIS_LIMIT = 1.0 / 64.0;

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool normalise(double v[3]) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= length;
    return true;
}

}  // namespace

void objectAxes(const double extrusion[3], double xAxis[3], double yAxis[3], double zAxis[3]) {
    for (int i = 0; i < 3; ++i) zAxis[i] = extrusion[i];
    if (!normalise(zAxis)) {
        zAxis[0] = zAxis[1] = 0.0;
        zAxis[2] = 1.0;
    }
    static const double WORLD_Y[3] = {0, 1, 0};
    static const double WORLD_Z[3] = {0, 0, 1};
    bool nearZ = std::fabs(zAxis[0]) < ARBITRARY_AXIS_LIMIT && std::fabs(zAxis[1]) < ARBITRARY_AXIS_LIMIT;
    cross(nearZ ? WORLD_Y : WORLD_Z, zAxis, xAxis);
    normalise(xAxis);
    cross(zAxis, xAxis, yAxis);
    normalise(yAxis);
}
