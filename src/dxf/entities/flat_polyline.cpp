/*
 * Turns a polyline's vertices into world geometry along one of two routes. If no width band can be
 * built, the whole outline becomes a single path swept by the thickness. Otherwise the band is
 * emitted as faces, made into slabs when there is a thickness, and the segments without a width
 * follow as separate swept paths. Both routes share one object frame and one sweep vector.
 */
#include "dxf/entities/flat_polyline.h"

#include "geometry/arc_points.h"
#include "geometry/extrusion.h"
#include "geometry/width_band.h"

namespace {

// The segments without a width of a polyline that has some.
void emitThinSegments(EntityContext& c, const Entity& e, const std::vector<PolylineVertex>& vertices, bool closed,
                      const ObjectFrame& frame, const Point3& sweep, FaceSource source) {
    const size_t n = vertices.size();
    // The caller has ruled out an empty list, for which n - 1 would wrap round. Four closed
    // vertices give four segments, the last running from 3 to (3 + 1) % 4 = 0.
    const size_t segments = closed ? n : n - 1;
    std::vector<Point3> path;
    for (size_t i = 0; i < segments; ++i) {
        const PolylineVertex& from = vertices[i];
        if (hasWidth(from)) continue;
        path = {from.at};
        if (!appendBulge(path, from.at, vertices[(i + 1) % n].at, from.bulge, c.modelSize)) continue;
        toWorld(frame, path);
        emitSweptPath(c, e, path, sweep, source);
    }
}

}  // namespace

void emitFlatPolyline(EntityContext& c, const Entity& e, const std::vector<PolylineVertex>& vertices, bool closed,
                      const Planar& planar, FaceSource source) {
    if (vertices.empty()) return;
    const ObjectFrame frame(planar.extrusion);
    const Point3 sweep = frame.sweep(planar.thickness);
    std::vector<Quad> band;
    if (!appendWidthBand(band, vertices, closed, c.modelSize)) {
        std::vector<Point3> path = polylinePoints(vertices, closed, c.modelSize);
        if (path.size() == 1) path.push_back(path[0]);  // a polyline of one vertex is a dot
        toWorld(frame, path);
        emitSweptPath(c, e, path, sweep, source);
        return;
    }
    // The sweep is a world vector, so the band has to be in world coordinates before prisms are
    // built on it.
    toWorld(frame, band);
    if (dot(sweep, sweep) > 0 && isFinite(sweep)) {
        std::vector<Quad> slabs;
        for (const Quad& q : band) appendPrism(slabs, q, sweep);
        band.swap(slabs);
    }
    emitFaces(c, e, band, source);
    emitThinSegments(c, e, vertices, closed, frame, sweep, source);
}
