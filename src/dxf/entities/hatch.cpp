// HATCH: boundary paths in object coordinates at the elevation of its point (code 30), each a
// polyline (vertices with bulges) or a run of edges (lines, arcs, elliptic arcs, splines). A
// solid fill (70 = 1) is triangulated with the paths inside others as holes and islands (the
// odd winding rule); a pattern hatch shows its boundary as lines.
//
// Its groups come in a fixed order, the same codes meaning different things in different
// places (10 is the elevation point, a vertex, an edge's start and a seed point), so they are
// taken all at once and read by position, the counts the file gives bounded by the groups
// that are there.
#include <algorithm>
#include <cmath>
#include <string>

#include "dxf/entities/planar_entity.h"
#include "geometry/hatch_boundary.h"
#include "geometry/polygon_fill.h"
#include "geometry/polyline_path.h"

namespace {

constexpr int32_t POLYLINE_PATH = 2;

struct Group {
    int code;
    double real;
    int32_t integer;
};

// A cursor over the entity's groups.
class Groups {
public:
    explicit Groups(const std::vector<Group>& groups) : groups(groups) {}
    bool atCode(int code) const { return next < groups.size() && groups[next].code == code; }
    // The value of the next group when it has this code (and moves past it), else `otherwise`.
    double real(int code, double otherwise = 0) { return atCode(code) ? groups[next++].real : otherwise; }
    int32_t integer(int code, int32_t otherwise = 0) { return atCode(code) ? groups[next++].integer : otherwise; }
    // A count the file gives, bounded by what is left.
    size_t count(int code) {
        const int32_t n = integer(code);
        return n < 0 ? 0 : std::min(static_cast<size_t>(n), groups.size() - next);
    }
    // Moves to the next group of this code, if any comes before `stop`; false when none does.
    bool seek(int code, int stop) {
        while (next < groups.size() && groups[next].code != code && groups[next].code != stop) ++next;
        return atCode(code);
    }
    Point3 point(int xCode, double z) {
        const double x = real(xCode);
        const double y = real(xCode + 10);
        return {x, y, z};
    }

private:
    const std::vector<Group>& groups;
    size_t next = 0;
};

std::vector<Point3> polylinePath(Groups& g, double elevation, double modelSize) {
    const bool bulges = g.integer(72) != 0;
    g.integer(73);  // closed or not, a hatch's path bounds an area: it is closed
    const size_t count = g.count(93);
    std::vector<PolylineVertex> vertices;
    for (size_t i = 0; i < count && g.atCode(10); ++i) {
        PolylineVertex v;
        v.at = g.point(10, elevation);
        if (bulges) v.bulge = g.real(42);
        vertices.push_back(v);
    }
    return polylinePoints(vertices, true, modelSize);
}

BoundaryEdge splineEdge(Groups& g) {
    BoundaryEdge edge;
    edge.kind = BoundaryEdge::Kind::spline;
    edge.spline.degree = g.integer(94);
    const bool rational = g.integer(73) != 0;
    g.integer(74);  // periodic: the knots and control points say all
    const size_t knots = g.count(95);
    const size_t controls = g.count(96);
    for (size_t i = 0; i < knots && g.atCode(40); ++i) edge.spline.knots.push_back(g.real(40));
    for (size_t i = 0; i < controls && g.atCode(10); ++i) {
        edge.spline.controls.push_back(g.point(10, 0));
        if (g.atCode(42)) edge.spline.weights.push_back(g.real(42));
    }
    // Writers give the weights after each control point, or all after the last.
    while (g.atCode(42)) edge.spline.weights.push_back(g.real(42));
    if (!rational) edge.spline.weights.clear();
    if (g.atCode(97)) {
        const size_t fits = g.count(97);
        for (size_t i = 0; i < fits && g.atCode(11); ++i) edge.fitPoints.push_back(g.point(11, 0));
    }
    if (!edge.spline.controls.empty()) edge.fitPoints.clear();
    return edge;
}

BoundaryEdge nextEdge(Groups& g) {
    BoundaryEdge edge;
    switch (g.integer(72)) {
    case 1:
        edge.kind = BoundaryEdge::Kind::line;
        edge.start = g.point(10, 0);
        edge.end = g.point(11, 0);
        break;
    case 2:
        edge.kind = BoundaryEdge::Kind::arc;
        edge.centre = g.point(10, 0);
        edge.radius = g.real(40);
        edge.startAngle = g.real(50);
        edge.endAngle = g.real(51);
        edge.counterclockwise = g.integer(73, 1) != 0;
        break;
    case 3:
        edge.kind = BoundaryEdge::Kind::ellipse;
        edge.centre = g.point(10, 0);
        edge.majorAxis = g.point(11, 0);
        edge.ratio = g.real(40);
        edge.startAngle = g.real(50);
        edge.endAngle = g.real(51);
        edge.counterclockwise = g.integer(73, 1) != 0;
        break;
    case 4: return splineEdge(g);
    default:  // an edge of no known type: left out of the outline
        edge.kind = BoundaryEdge::Kind::line;
        edge.start = edge.end = {NAN, NAN, NAN};
    }
    return edge;
}

std::vector<Point3> edgePath(Groups& g, double elevation, double modelSize) {
    const size_t count = g.count(93);
    std::vector<BoundaryEdge> edges;
    for (size_t i = 0; i < count && g.atCode(72); ++i) edges.push_back(nextEdge(g));
    return edgeOutline(edges, elevation, modelSize);
}

// Every boundary path, each an outline that ends where it starts.
std::vector<std::vector<Point3>> boundaryPaths(const std::vector<Group>& groups, double elevation, double modelSize) {
    Groups g(groups);
    std::vector<std::vector<Point3>> paths;
    if (!g.seek(91, 91)) return paths;
    const size_t count = g.count(91);
    for (size_t i = 0; i < count && g.seek(92, 75); ++i) {
        const int32_t type = g.integer(92);
        std::vector<Point3> path = type & POLYLINE_PATH ? polylinePath(g, elevation, modelSize) : edgePath(g, elevation, modelSize);
        if (path.size() > 1) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

bool readHatch(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    double elevation = 0;
    bool solid = false, elevationTaken = false;
    std::vector<Group> kept;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        if (code == 30 && !elevationTaken) {
            elevation = groups.real();
            elevationTaken = true;
        } else if (code == 70) {
            solid = groups.integer() == 1;
        } else if (code == 210 || code == 220 || code == 230) {
            planar.take(groups);
        } else if (code == 8 || code == 62 || code == 420 || code == 67) {
            c.takeCommonGroup(e);
        } else if ((code >= 10 && code <= 98) && code != 30) {
            const double real = code >= 60 && code < 80 ? 0 : groups.real();
            const int32_t integer = (code >= 60 && code < 80) || code >= 90 ? groups.integer() : 0;
            kept.push_back({code, real, integer});
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    std::vector<std::vector<Point3>> paths = boundaryPaths(kept, elevation, c.modelSize);
    const ObjectFrame frame(planar.extrusion);
    if (solid) {
        std::vector<Quad> triangles;
        if (fillLoops(paths, triangles)) {
            toWorld(frame, triangles);
            emitFaces(c, e, triangles, c.source());
            return groups.atEntityStart();
        }
        c.countSkipped("HATCH", Loss::kind);
        return groups.atEntityStart();
    }
    for (std::vector<Point3>& path : paths) {
        toWorld(frame, path);
        emitPath(c, e, path, c.source());
    }
    return groups.atEntityStart();
}
