#include "geometry/width_band.h"

#include <cmath>
#include <cstdint>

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

// Where the lines through a0-a1 and b0-b1 cross; false for lines (nearly) parallel.
bool crossing(const Point3& a0, const Point3& a1, const Point3& b0, const Point3& b1, Point3& at) {
    const double ax = a1.x - a0.x, ay = a1.y - a0.y, bx = b1.x - b0.x, by = b1.y - b0.y;
    const double denominator = ax * by - ay * bx;
    const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
    if (!(std::fabs(denominator) > 1e-9 * scale)) return false;
    const double t = ((b0.x - a0.x) * by - (b0.y - a0.y) * bx) / denominator;
    at = {a0.x + ax * t, a0.y + ay * t, a0.z};
    return std::isfinite(at.x) && std::isfinite(at.y);
}

// Two straight bands meeting at a vertex are joined as CAD programs join them: each edge runs
// on to where it meets the next band's, unless that lies more than MITER_LIMIT widths from the
// vertex (a sharp turn), where the bands stay cut square. A quad's corners are start right,
// end right, end left, start left.
constexpr double MITER_LIMIT = 4;

void mitre(Quad& before, Quad& after, const Point3& vertex) {
    Point3 right, left;
    if (!crossing(before.corners[0], before.corners[1], after.corners[0], after.corners[1], right) ||
        !crossing(before.corners[3], before.corners[2], after.corners[3], after.corners[2], left))
        return;
    const double width = std::fmax(length(before.corners[2] - before.corners[1]), length(after.corners[3] - after.corners[0]));
    if (length(right - vertex) > MITER_LIMIT * width || length(left - vertex) > MITER_LIMIT * width) return;
    before.corners[1] = after.corners[0] = right;
    before.corners[2] = after.corners[3] = left;
}

}  // namespace

bool hasWidth(const PolylineVertex& vertex) { return vertex.startWidth != 0 || vertex.endWidth != 0; }

bool appendWidthBand(std::vector<Quad>& faces, const std::vector<PolylineVertex>& vertices, bool closed,
                     double modelSize) {
    bool any = false;
    const size_t n = vertices.size();
    const size_t segments = n < 2 ? 0 : closed ? n : n - 1;
    constexpr size_t NONE = SIZE_MAX;
    std::vector<size_t> straight(segments, NONE);  // the face of each straight band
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
            const size_t before = faces.size();
            straightBand(faces, from, to.at, w0, w1);
            if (faces.size() > before) straight[i] = before;
        }
    }
    for (size_t i = 0; i < segments; ++i) {
        const size_t next = i + 1 < segments ? i + 1 : closed ? 0 : NONE;
        if (next == NONE || next == i || straight[i] == NONE || straight[next] == NONE) continue;
        const Point3& vertex = vertices[(i + 1) % n].at;
        mitre(faces[straight[i]], faces[straight[next]], vertex);
    }
    return any;
}
