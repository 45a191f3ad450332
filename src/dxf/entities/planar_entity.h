// What the planar entities share: the extrusion direction (210/220/230) whose object
// coordinates their points are given in, and the thickness (39) they are swept by; and how
// their lines and faces reach the model in world coordinates.
#pragma once

#include <vector>

#include "dxf/entity_context.h"
#include "geometry/point3.h"

struct Planar {
    double extrusion[3] = {0, 0, 1};
    double thickness = 0;
    // Takes the current group when it is one of these; false for any other.
    bool take(const GroupReader& groups);
};

// The object coordinate system of an extrusion direction (the arbitrary-axis rule).
class ObjectFrame {
public:
    explicit ObjectFrame(const double extrusion[3]);
    Point3 world(const Point3& local) const;
    const Point3& normal() const { return z; }
    // The sweep of a thickness along the extrusion direction.
    Point3 sweep(double thickness) const { return z * thickness; }

private:
    Point3 x, y, z;
};

// The segments between consecutive points (already in world coordinates).
void emitPath(EntityContext& c, const Entity& e, const std::vector<Point3>& path, FaceSource source);
// Faces (in world coordinates), each with every edge drawn in the wire-frame.
void emitFaces(EntityContext& c, const Entity& e, const std::vector<Quad>& faces, FaceSource source);
// A path swept by a thickness: its walls where the sweep is not zero, else its segments.
void emitSweptPath(EntityContext& c, const Entity& e, const std::vector<Point3>& path, const Point3& sweep,
                   FaceSource source);
// Points given in object coordinates, into world coordinates.
void toWorld(const ObjectFrame& frame, std::vector<Point3>& points);
void toWorld(const ObjectFrame& frame, std::vector<Quad>& faces);
