// LEADER: its vertices (10/20/30, world coordinates) as a polyline, or for a spline leader
// (72 = 1) the curve fitted through them; with the arrowhead (71 = 1) as a small filled triangle
// at the first vertex, in the leader's plane (210), sized by its dimension style (3) with the
// overrides its extended data keeps ("DSTYLE": pairs of a 1070 naming the variable and its
// value), else by the header's arrow size.
#include <cmath>
#include <string>

#include "dxf/entities/planar_entity.h"
#include "geometry/arrowhead.h"
#include "geometry/curve_steps.h"
#include "geometry/fit_spline.h"
#include "geometry/nurbs_curve.h"

namespace {

struct LeaderGroups {
    std::vector<Point3> vertices;
    Point3 normal = {0, 0, 1};
    bool arrow = true;  // the format's default
    bool spline = false;
    std::string style;
    // The style's overrides: in the DSTYLE list, the variable the next value is for.
    bool inOverrides = false;
    int32_t overridden = -1;
    double arrowSize = NAN, scale = NAN;
};

void takeOverride(LeaderGroups& l, int code, const GroupReader& groups) {
    if (code == 1000) l.inOverrides = groups.valueIs("DSTYLE");
    if (!l.inOverrides) return;
    if (code == 1002 && groups.valueIs("}")) l.inOverrides = false;
    if (code == 1070 && l.overridden < 0) {
        l.overridden = groups.integer();
        return;
    }
    if (code == 1040 && (l.overridden == 40 || l.overridden == 41)) {
        const double value = groups.real();
        if (std::isfinite(value) && std::fabs(value) < 1e18) (l.overridden == 41 ? l.arrowSize : l.scale) = value;
    }
    l.overridden = -1;
}

// A scale of 0 asks for the viewport's, which model space does not have.
double arrowSize(const LeaderGroups& l, const EntityContext::HeaderLook& look) {
    auto found = look.dimStyles.find(l.style);
    double size = found != look.dimStyles.end() ? found->second.arrowSize : look.arrowSize;
    double scale = found != look.dimStyles.end() ? found->second.scale : look.dimScale;
    if (!std::isnan(l.arrowSize)) size = l.arrowSize;
    if (!std::isnan(l.scale)) scale = l.scale;
    return size * (scale > 0 ? scale : 1);
}

void takeVertexCoordinate(std::vector<Point3>& points, int axis, double value) {
    if (axis == 0) points.emplace_back();
    if (!points.empty()) (&points.back().x)[axis] = value;
}

bool leaderPath(const LeaderGroups& l, double modelSize, std::vector<Point3>& path) {
    if (l.spline && l.vertices.size() > 2) {
        NurbsCurve curve;
        double extent = 0;
        for (const Point3& p : l.vertices) extent = std::fmax(extent, length(p - l.vertices[0]));
        if (interpolateSpline(l.vertices, nullptr, nullptr, curve) &&
            appendSpline(path, curve, curveTolerance(extent, modelSize)))
            return true;
        path.clear();
    }
    path = l.vertices;
    return true;
}

}  // namespace

bool readLeader(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    LeaderGroups l;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (code) {
        case 71: l.arrow = groups.integer() != 0; break;
        case 72: l.spline = groups.integer() == 1; break;
        case 10: case 20: case 30: takeVertexCoordinate(l.vertices, code / 10 - 1, groups.real()); break;
        case 210: l.normal.x = groups.real(); break;
        case 220: l.normal.y = groups.real(); break;
        case 230: l.normal.z = groups.real(); break;
        case 3: l.style.assign(groups.value()); break;
        default:
            if (code >= 1000) takeOverride(l, code, groups);
            c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e) || l.vertices.empty()) return groups.atEntityStart();
    std::vector<Point3> path;
    leaderPath(l, c.modelSize, path);
    emitPath(c, e, path, c.source());
    Quad arrow;
    if (l.arrow && l.vertices.size() > 1 && arrowheadFace(l.vertices[0], l.vertices[1], l.normal, arrowSize(l, c.look), arrow))
        emitFaces(c, e, {arrow}, c.source());
    return groups.atEntityStart();
}
