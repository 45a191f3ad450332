/*
 * Gathers the extrusion and thickness of a planar entity, turns its points into world coordinates
 * and passes segments and faces to the EntityContext. The ObjectFrame is built after the entity's
 * groups are read, since the extrusion arrives one component at a time. toWorld overwrites its
 * points, so it runs once per list, before the emit functions, which convert nothing.
 */
#include "dxf/entities/planar_entity.h"

#include "dxf/object_axes.h"
#include "geometry/extrusion.h"

bool Planar::take(const GroupReader& groups) {
    switch (groups.code()) {
    case 39: thickness = groups.real(); return true;
    // Code 210 gives slot 0, 220 slot 1 and 230 slot 2.
    case 210: case 220: case 230: extrusion[(groups.code() - 210) / 10] = groups.real(); return true;
    default: return false;
    }
}

ObjectFrame::ObjectFrame(const double extrusion[3]) {
    // Most entities lie in the world's own plane: its axes without a square root.
    if (extrusion[0] == 0 && extrusion[1] == 0 && extrusion[2] == 1) {
        x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
        return;
    }
    double ax[3], ay[3], az[3];
    objectAxes(extrusion, ax, ay, az);
    x = {ax[0], ax[1], ax[2]};
    y = {ay[0], ay[1], ay[2]};
    z = {az[0], az[1], az[2]};
}

// No origin is added, so directions convert just as points do.
Point3 ObjectFrame::world(const Point3& p) const { return x * p.x + y * p.y + z * p.z; }

void toWorld(const ObjectFrame& frame, std::vector<Point3>& points) {
    for (Point3& p : points) p = frame.world(p);
}

void toWorld(const ObjectFrame& frame, std::vector<Quad>& faces) {
    for (Quad& q : faces)
        for (Point3& p : q.corners) p = frame.world(p);
}

void emitPath(EntityContext& c, const Entity& e, const std::vector<Point3>& path, FaceSource source) {
    // Starting at 1 lets an empty or one-point path emit nothing.
    for (size_t i = 1; i < path.size() && !c.failed(); ++i) {
        const double a[3] = {path[i - 1].x, path[i - 1].y, path[i - 1].z};
        const double b[3] = {path[i].x, path[i].y, path[i].z};
        c.emitSegment(e, e.colour, a, b, source);
    }
}

void emitFaces(EntityContext& c, const Entity& e, const std::vector<Quad>& faces, FaceSource source) {
    for (const Quad& q : faces) {
        if (c.failed()) return;
        MeshFace face = {};
        for (int k = 0; k < 4; ++k) {
            face.corners[k][0] = q.corners[k].x;
            face.corners[k][1] = q.corners[k].y;
            face.corners[k][2] = q.corners[k].z;
        }
        c.emit(e, e.colour, face, source);
    }
}

void emitSweptPath(EntityContext& c, const Entity& e, const std::vector<Point3>& path, const Point3& sweep,
                   FaceSource source) {
    // Written as a negation so that a NaN sweep, which fails every comparison, also falls back to
    // plain segments.
    if (!(dot(sweep, sweep) > 0) || !isFinite(sweep)) {
        emitPath(c, e, path, source);
        return;
    }
    std::vector<Quad> walls;
    appendWall(walls, path, sweep);
    emitFaces(c, e, walls, source);
}
