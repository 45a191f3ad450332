#include "geometry/width_band.h"

#include <cmath>

#include "geometry/arc_points.h"
#include "geometry/curve_steps.h"

namespace {

// The band's two edges at a point of the centre line, half the width either side along `across`.
void bandEdge(const Point3& at, const Point3& across, double width, Point3& left, Point3& right) {
    left = at + across * (width / 2);
    right = at - across * (width / 2);
}

void straightBand(std::vector<Quad>& faces, const PolylineVertex& from, const Point3& to, double w0, double w1) {
    const double dx = to.x - from.at.x, dy = to.y - from.at.y;
    const double run = std::hypot(dx, dy);
    if (!(run > 0)) return;
    const Point3 across = {-dy / run, dx / run, 0};
    Point3 a, b, c, d;
    bandEdge(from.at, across, w0, a, b);
    bandEdge({to.x, to.y, from.at.z}, across, w1, d, c);
    faces.push_back({{b, c, d, a}});
}

void arcBand(std::vector<Quad>& faces, const EllipticArc& arc, double z, double w0, double w1, double modelSize) {
    const double radius = length(arc.major);
    const int pieces = arcSegments(radius, arc.sweep, curveTolerance(radius, modelSize));
    Point3 previousLeft, previousRight;
    for (int i = 0; i <= pieces; ++i) {
        const double f = static_cast<double>(i) / pieces, t = arc.start + arc.sweep * f;
        const Point3 outward = {std::cos(t), std::sin(t), 0};
        Point3 at = pointAt(arc, t);
        at.z = z;
        Point3 left, right;
        bandEdge(at, outward, w0 + (w1 - w0) * f, left, right);
        if (i > 0) faces.push_back({{previousRight, right, left, previousLeft}});
        previousLeft = left;
        previousRight = right;
    }
}

}  // namespace

bool hasWidth(const PolylineVertex& vertex) { return vertex.startWidth != 0 || vertex.endWidth != 0; }

bool appendWidthBand(std::vector<Quad>& faces, const std::vector<PolylineVertex>& vertices, bool closed,
                     double modelSize) {
    bool any = false;
    const size_t n = vertices.size();
    const size_t segments = n < 2 ? 0 : closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const PolylineVertex& from = vertices[i];
        const PolylineVertex& to = vertices[(i + 1) % n];
        if (!hasWidth(from)) continue;
        any = true;
        const double w0 = std::fabs(from.startWidth), w1 = std::fabs(from.endWidth);
        if (!isFinite(from.at) || !isFinite(to.at) || !std::isfinite(w0) || !std::isfinite(w1) ||
            !std::isfinite(from.bulge))
            continue;
        EllipticArc arc;
        if (bulgeArc(from.at, to.at, from.bulge, arc)) {
            arcBand(faces, arc, from.at.z, w0, w1, modelSize);
        } else {
            straightBand(faces, from, to.at, w0, w1);
        }
    }
    return any;
}
