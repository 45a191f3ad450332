// Circles, arcs, ellipses and polyline bulges as points along them, fine enough for the
// deviation asked for (curve_steps.h).
//
// Contract: pure functions that append to `out`; the first point of the curve is appended only
// where the name says so, so that a polyline's pieces join without repeating their shared
// point. Input that is not finite appends nothing and gives false; nothing is ever appended
// beyond MAX_SEGMENTS_PER_TURN chords a turn.
#pragma once

#include <vector>

#include "geometry/point3.h"

// centre + cos(t) major + sin(t) minor for t from `start` over `sweep` radians (either sign):
// a circle has two axes of the radius at right angles; an ellipse its two half axes.
struct EllipticArc {
    Point3 centre;
    Point3 major;
    Point3 minor;
    double start = 0;
    double sweep = 0;
};

Point3 pointAt(const EllipticArc& arc, double t);
bool appendArc(std::vector<Point3>& out, const EllipticArc& arc, double maxDeviation, bool withStart);

// The sweep of an arc drawn counterclockwise from `start` to `end` (radians, as ARC and ELLIPSE
// give them): in (0, 2 pi], a whole turn where the two are equal modulo a turn.
double counterclockwiseSweep(double start, double end);

// The arc a polyline's bulge makes from `from` to `to` (in the polyline's plane, z of `from`):
// the bulge is the tangent of a quarter of the included angle, positive counterclockwise. A
// bulge of zero, or two equal points, is the straight segment (`to` alone is appended).
// modelSize is for the tolerance (curveTolerance).
bool appendBulge(std::vector<Point3>& out, const Point3& from, const Point3& to, double bulge,
                 double modelSize);
// The arc of that bulge, for whoever needs its centre and angles (widths along it, say); false
// for a straight segment.
bool bulgeArc(const Point3& from, const Point3& to, double bulge, EllipticArc& arc);
