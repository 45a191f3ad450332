#include "geometry/polyline_path.h"

#include "geometry/arc_points.h"

#include <cmath>

std::vector<Point3> polylinePoints(const std::vector<PolylineVertex>& vertices, bool closed, double modelSize) {
    std::vector<Point3> points;
    size_t usable = 0;
    while (usable < vertices.size() && isFinite(vertices[usable].at) && std::isfinite(vertices[usable].bulge))
        ++usable;
    if (usable == 0) return points;
    if (usable < vertices.size()) closed = false;
    points.push_back(vertices[0].at);
    const size_t segments = closed ? usable : usable - 1;
    for (size_t i = 0; i < segments && points.size() < MAX_PATH_POINTS; ++i) {
        const PolylineVertex& from = vertices[i];
        const PolylineVertex& to = vertices[(i + 1) % usable];
        appendBulge(points, from.at, to.at, from.bulge, modelSize);
    }
    return points;
}
