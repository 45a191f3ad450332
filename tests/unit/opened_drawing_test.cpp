// Lines, curves, fills and extrusions of an opened model, each entity kind as the DXF reference
// defines it: small files with exact answers for thickness, object coordinates (a negative
// extrusion), SOLID's corner order, bulge sign, arc direction, ellipse parameters, splines
// clamped, unclamped and rational, a hatch with an island, and inserts of block lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/dxf_model.h"
#include "test_dxf_text.h"

namespace {

using namespace dxf_text;

struct P {
    double x, y, z;
};

// Two entries per segment, one after the other; hasEnd relies on that pairing. The model's origin
// is not added, so the expected points hold for drawings whose origin is zero.
std::vector<P> endsOf(const DxfModel& model) {
    std::vector<P> ends;
    for (const Layer& layer : model.layers)
        for (const Segment& s : layer.segments)
            for (const auto& e : s.ends) ends.push_back({e[0], e[1], e[2]});
    return ends;
}

// Corners in the order the model stores them, which faceArea depends on.
std::vector<std::vector<P>> facesOf(const DxfModel& model) {
    std::vector<std::vector<P>> faces;
    for (const Layer& layer : model.layers)
        for (int i = 0; i < layer.faceCount; ++i) {
            std::vector<P> corners;
            for (const auto& v : layer.facesBegin[i].vertices) corners.push_back({v[0], v[1], v[2]});
            faces.push_back(corners);
        }
    return faces;
}

// An absolute tolerance, fit for the small coordinates of these drawings.
bool near(const P& a, const P& b, double tolerance = 1e-5) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Distance from p to the segment from a to b, not to the endless line through them. For p (1,1,0)
// and the segment (0,0,0) to (2,0,0), t is 2 / 4 = 0.5 and the distance 1.
double distance(const P& p, const P& a, const P& b) {
    const P ab = {b.x - a.x, b.y - a.y, b.z - a.z}, ap = {p.x - a.x, p.y - a.y, p.z - a.z};
    const double ab2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    // Clamping t makes the nearer end count when p lies beyond the segment. A segment of no
    // length, such as a POINT's dot, would divide by zero, so t stays 0 and the plain distance to
    // a is left.
    const double t = ab2 > 0 ? std::fmax(0, std::fmin(1, (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / ab2)) : 0;
    const P d = {ap.x - ab.x * t, ap.y - ab.y * t, ap.z - ab.z * t};
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Whether a segment (ends taken in pairs) passes within the tolerance of the point.
bool hasEnd(const std::vector<P>& ends, const P& wanted, double tolerance = 1e-5) {
    // Steps by two, so that the end of one segment is never joined to the start of the next.
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
        if (distance(wanted, ends[i], ends[i + 1]) <= tolerance) return true;
    return false;
}

// Needs four corners. The triangle (0,0), (2,0), (0,2), (0,2) has the diagonals (0,2) and (-2,2),
// whose cross product is 4, so its area is 2. A unit square with its last two corners swapped has
// parallel diagonals and area 0, which is how a bow tie shows.
double faceArea(const std::vector<P>& c) {
    // Half the cross product of the diagonals: a quad's area, a triangle's with corner 4 = 3.
    const P d1 = {c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
    const P d2 = {c[3].x - c[1].x, c[3].y - c[1].y, c[3].z - c[1].z};
    const P n = {d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
    return std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 2;
}

// Areas are added without sign, so faces that overlap or are turned over add to the sum instead of
// cancelling out.
double totalArea(const DxfModel& model) {
    double sum = 0;
    for (const auto& f : facesOf(model)) sum += faceArea(f);
    return sum;
}

std::string entity(const char* type, const Groups& groups) { return text(Groups{{0, type}} + groups); }

// Each case is checked from both sides: the drawing must pass through some points and keep clear
// of others, so an arc run the wrong way or a control polygon drawn in place of its curve fails.
TEST(OpenedDrawing, LinesAndCurvesEndWhereTheReferenceSays) {
    const double PI = 3.14159265358979323846;
    // The spline points come from the basis functions. At its middle the clamped cubic weighs its
    // points 1, 3, 3, 1 over 8: x = (0 + 3 + 9 + 4) / 8 = 2, y = 12 / 8 = 1.5, z = 1 / 8. The
    // unclamped one is valid from knot 3 to 4 and starts at (P0 + 4 P1 + P2) / 6 = (5,1).
    struct Case {
        const char* name;
        std::string content;
        // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. From
        // (0,0) to (2,0) its radius is 1, and a positive bulge runs counterclockwise, hence
        // through (1,-1).
        std::vector<P> ends;     // points every drawing of it passes through
        // Points that a likely mistake would reach: the other half of an arc, a bulge of the wrong
        // sign, or a spline's control points.
        std::vector<P> avoided;  // and points it must not reach
    } cases[] = {
        {"LINE", entity("LINE", point(10, 1, 2, 3) + point(11, 4, 5, 6)), {{1, 2, 3}, {4, 5, 6}}, {}},
        {"ARC runs counterclockwise from 50 to 51", entity("ARC", point(10, 0, 0, 0) + Groups{{40, "1"}, {50, "0"}, {51, "90"}}),
         {{1, 0, 0}, {0, 1, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}}, {{-1, 0, 0}, {0, -1, 0}}},
        {"ARC across zero", entity("ARC", point(10, 0, 0, 0) + Groups{{40, "2"}, {50, "270"}, {51, "90"}}),
         {{0, -2, 0}, {2, 0, 0}, {0, 2, 0}}, {{-2, 0, 0}}},
        // Object coordinates of (0, 0, -1): x is world -x, y world y, so (1, 2, 3) is (-1, 2, -3).
        {"CIRCLE with a negative extrusion", entity("CIRCLE", point(10, 1, 2, 3) + Groups{{40, "1"}} + point(210, 0, 0, -1)),
         {{0, 2, -3}, {-2, 2, -3}, {-1, 3, -3}, {-1, 1, -3}}, {{2, 2, 3}}},
        {"ELLIPSE from parameter 0 to pi / 2",
         entity("ELLIPSE", point(10, 1, 1, 0) + point(11, 2, 0, 0) + Groups{{40, "0.5"}, {41, "0"}, {42, number(PI / 2)}}),
         {{3, 1, 0}, {1, 2, 0}}, {{-1, 1, 0}, {1, 0, 0}}},
        {"ELLIPSE with its major axis along y", entity("ELLIPSE", point(10, 0, 0, 0) + point(11, 0, 3, 0) + Groups{{40, "0.5"}}),
         {{0, 3, 0}, {-1.5, 0, 0}, {0, -3, 0}, {1.5, 0, 0}}, {}},
        {"LWPOLYLINE bulge 1 passes below the chord",
         entity("LWPOLYLINE", Groups{{90, "2"}, {70, "0"}} + Groups{{10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"}}),
         {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}}, {{1, 1, 0}}},
        {"LWPOLYLINE bulge -1 above it, closed, at its elevation",
         entity("LWPOLYLINE", Groups{{90, "2"}, {70, "1"}, {38, "5"}} + Groups{{10, "0"}, {20, "0"}, {42, "-1"}, {10, "2"}, {20, "0"}}),
         {{0, 0, 5}, {1, 1, 5}, {2, 0, 5}}, {{1, -1, 5}}},
        {"SPLINE clamped cubic", entity("SPLINE", Groups{{70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}} +
                                                      Groups{{40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}} +
                                                      point(10, 0, 0, 0) + point(10, 1, 2, 0) + point(10, 3, 2, 0) + point(10, 4, 0, 1)),
         {{0, 0, 0}, {4, 0, 1}, {2, 1.5, 0.125}}, {{1, 2, 0}}},
        {"SPLINE unclamped: its valid range only", entity("SPLINE", Groups{{70, "8"}, {71, "3"}} +
                                                      Groups{{40, "0"}, {40, "1"}, {40, "2"}, {40, "3"}, {40, "4"}, {40, "5"}, {40, "6"}, {40, "7"}} +
                                                      point(10, 0, 0, 0) + point(10, 6, 0, 0) + point(10, 6, 6, 0) + point(10, 0, 6, 0)),
         {{5, 1, 0}, {5, 5, 0}}, {{0, 0, 0}, {0, 6, 0}}},
        {"SPLINE rational: a quarter circle", entity("SPLINE", Groups{{70, "12"}, {71, "2"}} +
                                                      Groups{{40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}} +
                                                      point(10, 1, 0, 0) + Groups{{41, "1"}} + point(10, 1, 1, 0) +
                                                      Groups{{41, number(std::sqrt(0.5))}} + point(10, 0, 1, 0) + Groups{{41, "1"}}),
         {{1, 0, 0}, {0, 1, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}}, {{1, 1, 0}}},
        {"SPLINE by fit points", entity("SPLINE", Groups{{71, "3"}} + point(11, 0, 0, 0) + point(11, 1, 1, 0) + point(11, 2, 0, 0)),
         {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}},
        {"3D POLYLINE", text({{0, "POLYLINE"}, {70, "9"}}) + entity("VERTEX", point(10, 0, 0, 0) + Groups{{70, "32"}}) +
                            entity("VERTEX", point(10, 1, 0, 5) + Groups{{70, "32"}}) + entity("VERTEX", point(10, 1, 1, 7) + Groups{{70, "32"}}) +
                            text({{0, "SEQEND"}}),
         {{0, 0, 0}, {1, 0, 5}, {1, 1, 7}}, {}},
        {"2D POLYLINE at its elevation, bulges", text(Groups{{0, "POLYLINE"}, {70, "0"}} + point(10, 0, 0, 4)) +
                                                     entity("VERTEX", point(10, 0, 0, 0) + Groups{{42, "1"}}) + entity("VERTEX", point(10, 2, 0, 0)) +
                                                     text({{0, "SEQEND"}}),
         {{0, 0, 4}, {1, -1, 4}, {2, 0, 4}}, {}},
        {"POINT is a dot", entity("POINT", point(10, 7, 8, 9)), {{7, 8, 9}}, {}},
        {"POINT with a thickness", entity("POINT", point(10, 7, 8, 9) + Groups{{39, "2"}}), {{7, 8, 9}, {7, 8, 11}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = open(entities(c.content));
        EXPECT_EQ(opened.report().error, "");
        // None of these kinds makes a face here; even a POINT with a thickness becomes a line.
        EXPECT_EQ(opened.report().faces, 0);
        const std::vector<P> ends = endsOf(*opened.model);
        // An empty drawing would pass the check of the avoided points, since it reaches nothing.
        ASSERT_FALSE(ends.empty());
        // Chords of the curves stray at most a thousandth of the radius: the points lie on them
        // within that.
        for (const P& p : c.ends) EXPECT_TRUE(hasEnd(ends, p, 4e-3)) << p.x << ", " << p.y << ", " << p.z;
        // Wider than the tolerance above: a curve has to stay a clear hundredth away, not just
        // miss the point by a rounding error.
        for (const P& p : c.avoided) EXPECT_FALSE(hasEnd(ends, p, 1e-2)) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST(OpenedDrawing, FillsAndThicknessAreFaces) {
    // Group codes and values on alternate lines. It opens with 91, the number of boundary paths,
    // which the lambda below rewrites when a second path follows.
    const std::string square10 = "91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n97\n0\n";
    // Has no 91 of its own, as it is appended to the square as a further path. It runs the same
    // way round as the square and carries the same path type, so only its position inside tells
    // that it is an island.
    const std::string hole = "92\n2\n72\n0\n73\n1\n93\n4\n10\n2\n20\n2\n10\n4\n20\n2\n10\n4\n20\n4\n10\n2\n20\n4\n97\n0\n";
    // The elevation and the normal have to precede the paths, where codes 10 and 20 stand for
    // boundary points. The last argument is the value of code 70: "1" for a solid fill, "0" for a
    // pattern.
    auto hatch = [](const std::string& paths, int count, const char* solid) {
        std::string head = text(Groups{{0, "HATCH"}} + point(10, 0, 0, 3) + point(210, 0, 0, 1) + Groups{{2, "SOLID"}, {70, solid}, {71, "0"}});
        std::string body = paths;
        // The paths must contain "91\n1\n", five characters; without it find gives npos and
        // replace throws.
        body.replace(body.find("91\n1\n"), 5, "91\n" + std::to_string(count) + "\n");
        return head + body + text({{75, "1"}, {76, "1"}, {98, "0"}});
    };
    struct Case {
        const char* name;
        std::string content;
        // Worked out by hand. The prism has two caps of 1 and four sides of 1 x 3, so 14. The
        // walls are (3 + 4) x 2 = 14. The island takes 2 x 2 from 100 and leaves 96.
        double area;
        // Zero means the number is left open, as for the tube and the fills, whose division into
        // faces is not part of the check.
        size_t faces;
        // Checked in every case, zero included: a fill or a wall must not leave its outline behind
        // as lines. The pattern hatch draws 4 + 4 sides.
        int64_t segments;
    } cases[] = {
        {"LINE with a thickness is a quad", entity("LINE", point(10, 0, 0, 0) + point(11, 3, 0, 0) + Groups{{39, "2"}}), 6, 1, 0},
        {"CIRCLE with a thickness is a tube", entity("CIRCLE", point(10, 0, 0, 0) + Groups{{40, "1"}, {39, "1"}}), 2 * 3.14159265, 0, 0},
        {"SOLID corners 1-2-4-3: a square, not a bow tie",
         entity("SOLID", point(10, 0, 0, 0) + point(11, 1, 0, 0) + point(12, 0, 1, 0) + point(13, 1, 1, 0)), 1, 1, 0},
        {"SOLID of three corners", entity("SOLID", point(10, 0, 0, 0) + point(11, 2, 0, 0) + point(12, 0, 2, 0)), 2, 1, 0},
        {"TRACE", entity("TRACE", point(10, 0, 0, 0) + point(11, 1, 0, 0) + point(12, 0, 2, 0) + point(13, 1, 2, 0)), 2, 1, 0},
        {"SOLID with a thickness is a closed prism",
         entity("SOLID", point(10, 0, 0, 0) + point(11, 1, 0, 0) + point(12, 0, 1, 0) + point(13, 1, 1, 0) + Groups{{39, "3"}}), 2 + 12, 6, 0},
        {"LWPOLYLINE of constant width", entity("LWPOLYLINE", Groups{{90, "2"}, {43, "0.5"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}}), 2, 1, 0},
        {"2D POLYLINE with a thickness: walls", text({{0, "POLYLINE"}, {70, "0"}, {39, "2"}}) + entity("VERTEX", point(10, 0, 0, 0)) +
                                                     entity("VERTEX", point(10, 3, 0, 0)) + entity("VERTEX", point(10, 3, 4, 0)) + text({{0, "SEQEND"}}),
         14, 2, 0},
        {"solid HATCH", hatch(square10, 1, "1"), 100, 0, 0},
        {"solid HATCH with an island", hatch(square10 + hole, 2, "1"), 96, 0, 0},
        {"pattern HATCH: its boundary as lines", hatch(square10 + hole, 2, "0"), 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = open(entities(c.content));
        EXPECT_EQ(opened.report().error, "");
        // The margin is relative, because a tube of flat sides is slightly smaller than the true
        // cylinder. For an expected area of 0 it is 0 as well, so the pattern hatch may have no
        // filled area at all.
        EXPECT_NEAR(totalArea(*opened.model), c.area, c.area * 2e-3);
        if (c.faces) {
            EXPECT_EQ(facesOf(*opened.model).size(), c.faces);
        }
        EXPECT_EQ(opened.report().segments, c.segments);
    }
}

// With the extrusion (0,0,-1) the hatch's own x axis points along world -x. Its corner (1,0) at
// elevation 3 therefore lands at (-1,0,-3).
TEST(OpenedDrawing, HatchSitsAtItsElevationInItsPlane) {
    const std::string content = text(Groups{{0, "HATCH"}} + point(10, 0, 0, 3) + point(210, 0, 0, -1) +
                                     Groups{{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "3"},
                                            {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "0"}, {20, "1"}, {97, "0"}, {75, "1"}, {76, "1"}});
    Opened opened = open(entities(content));
    // A triangle needs a single face, and the loop below reads the first one, so the test stops
    // here if there is none.
    ASSERT_EQ(opened.report().faces, 1);
    const auto faces = facesOf(*opened.model);
    for (const P& p : faces[0]) {
        EXPECT_NEAR(p.z, -3, 1e-6);  // OCS z 3 along -Z
        EXPECT_LE(p.x, 1e-6);        // OCS x is world -x
    }
}

TEST(OpenedDrawing, BlockLinesTakeTheInsertsLayerAndColour) {
    // The line lies on layer "0" with colour 0 (BYBLOCK), so it takes both from the insert, while
    // the arc on "Own" keeps its layer. The block's base point is (1,0,0), not zero, so that
    // leaving out its subtraction would shift the result.
    const std::string blocks = section("BLOCKS", block("B", {1, 0, 0}, entity("LINE", Groups{{8, "0"}, {62, "0"}} + point(10, 1, 0, 0) + point(11, 2, 0, 0)) +
                                                                   entity("ARC", Groups{{8, "Own"}} + point(10, 1, 0, 0) + Groups{{40, "1"}, {50, "0"}, {51, "180"}})));
    const std::string placed = insert("B", Groups{{8, "Walls"}, {62, "1"}} + point(10, 10, 0, 0) + Groups{{41, "2"}, {42, "2"}, {43, "2"}});
    Opened opened = open(file(blocks + section("ENTITIES", placed)));
    // Points into the opened model, so it is valid only while that lives.
    const Layer* walls = opened.layer("Walls");
    ASSERT_NE(walls, nullptr);
    ASSERT_EQ(walls->segments.size(), 1u);
    const Segment& s = walls->segments[0];
    // World x is 10 + 2 (x - 1): the line's start at 1 goes to 10 and its end at 2 to 12.
    EXPECT_TRUE(near({s.ends[0][0], s.ends[0][1], s.ends[0][2]}, {10, 0, 0}));
    EXPECT_TRUE(near({s.ends[1][0], s.ends[1][1], s.ends[1][2]}, {12, 0, 0}));
    EXPECT_EQ(s.rgb[0], 255);  // BYBLOCK: the insert's red
    EXPECT_EQ(s.rgb[1], 0);
    const Layer* own = opened.layer("Own");
    ASSERT_NE(own, nullptr);
    // The number of chords is left open; more than eight shows that the half circle was cut into a
    // curve.
    EXPECT_GT(own->segments.size(), 8u);
    EXPECT_EQ(opened.report().segmentsBySource.at("LINE via INSERT"), 1);
    EXPECT_TRUE(opened.report().hasBounds);
    EXPECT_NEAR(opened.report().boundsMax[1], 2, 1e-3);  // the arc's top, scaled by 2
}

TEST(OpenedDrawing, BrokenGeometryIsLeftOutAndSaid) {
    // Two control points of degree 3 would call for 2 + 3 + 1 = 6 knots. Here there are two, and
    // they descend.
    const std::string badSpline = entity("SPLINE", Groups{{71, "3"}, {40, "1"}, {40, "0"}} + point(10, 0, 0, 0) + point(10, 1, 0, 0));
    // 1e300 is a finite double, so a check for infinity or NaN alone would let it through.
    const std::string hugeLine = entity("LINE", point(10, 0, 0, 0) + point(11, 1e300, 0, 0));
    const std::string arcNaN = entity("ARC", point(10, 0, 0, 0) + Groups{{40, "nan"}, {50, "0"}, {51, "90"}});
    // All four entities share one drawing: what cannot be drawn must neither fail the file nor
    // take its neighbours with it.
    Opened opened = open(entities(badSpline + hugeLine + arcNaN + entity("LINE", point(11, 1, 1, 1))));
    EXPECT_EQ(opened.report().error, "");
    EXPECT_EQ(opened.skipped("SPLINE"), 1);
    EXPECT_EQ(opened.skipped("lines with a coordinate out of range"), 1);
    // One segment is left of the four entities, so nothing of the rejected ones was drawn in part.
    EXPECT_EQ(opened.report().segments, 1);
    // The wording is checked too, since the note is what tells the reader why something is absent.
    EXPECT_TRUE(opened.hasNote("1 SPLINE not shown (their knots, weights or points make no curve)"));
}

}  // namespace

namespace {

// A big arc's sliver in a small drawing: cut by the drawing's size where its header gives one,
// so that it strays no more than a thousandth of that size from the arc.
TEST(OpenedDrawing, CurvesAreCutFinerInASmallDrawing) {
    // One degree around the top of a circle that touches y = 0 there. Its chord is about 174.5
    // long and strays 10000 (1 - cos 0.5°) = 0.38 from the arc.
    const std::string arc = entity("ARC", point(10, 0, -10000, 0) + Groups{{40, "10000"}, {50, "89.5"}, {51, "90.5"}});
    // Writes the drawing's corners as (low, low) and (high, high). With 1e20 and -1e20 the lower
    // corner lies above the upper one, which marks an empty drawing, so no size can be taken from
    // it.
    auto header = [](double low, double high) {
        return section("HEADER", text(Groups{{9, "$EXTMIN"}} + point(10, low, low, 0) + Groups{{9, "$EXTMAX"}} +
                                      point(10, high, high, 0) + Groups{{9, "$LUPREC"}, {70, "4"}}));
    };
    struct Case {
        const char* name;
        std::string file;
        // For the 200-unit drawing this is a thousandth of its diagonal: 200 √2 = 282.8 gives
        // 0.283. A single chord with 0.38 exceeds it, so the arc has to be divided.
        double largestSagitta;
        bool oneChord;
    } cases[] = {
        // A thousandth of the radius is 10: the one chord's 0.38 is within it.
        {"no header: a thousandth of the radius", entities(arc), 10, true},
        {"an empty drawing's header counts as none", file(header(1e20, -1e20) + section("ENTITIES", arc)), 10, true},
        {"a 200-unit drawing", file(header(-100, 100) + section("ENTITIES", arc)), 0.2 * std::sqrt(2.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = open(c.file);
        // Without a segment the largest sagitta would stay 0 and pass.
        ASSERT_GE(opened.report().segments, 1);
        double largest = 0;
        for (const Layer& layer : opened.model->layers)
            for (const Segment& s : layer.segments) {
                // The middle of a chord is where it strays furthest from its arc. Its distance
                // from the centre (0,-10000), taken from the radius, is the sagitta.
                const double mx = (s.ends[0][0] + s.ends[1][0]) / 2, my = (s.ends[0][1] + s.ends[1][1]) / 2;
                largest = std::fmax(largest, 10000 - std::hypot(mx, my + 10000));
            }
        // One percent of slack for rounding: the sagitta is a small difference of two numbers near
        // 10000.
        EXPECT_LE(largest, c.largestSagitta * 1.01);
        // Checked both ways: a coarse limit must leave the single chord whole, and a fine one must
        // divide it.
        EXPECT_EQ(opened.report().segments == 1, c.oneChord);
    }
}

}  // namespace

namespace {

// A block that nothing inserts draws nothing, so its contents have to be reported instead. When it
// holds both faces and lines, one note gives both counts and names the block.
TEST(OpenedDrawing, LinesOfBlocksNoInsertPlacesAreSaid) {
    const std::string line = entity("LINE", point(10, 0, 0, 0) + point(11, 1, 0, 0));
    struct Case {
        const char* name;
        std::string content;
        const char* note;
    } cases[] = {
        {"lines alone", line + line, "2 lines in blocks that no model-space insert places are not shown (\"B\")"},
        {"faces and lines", line + face({0, 0, 0, 1, 0, 0, 1, 1, 0}),
         "1 faces and 1 lines in blocks that no model-space insert places are not shown (\"B\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ENTITIES section is there but empty, so block B is defined and has no insert to
        // place it.
        Opened opened = open(file(section("BLOCKS", block("B", {0, 0, 0}, c.content)) + section("ENTITIES", "")));
        EXPECT_EQ(opened.report().segments, 0);
        EXPECT_TRUE(opened.hasNote(c.note));
        EXPECT_GT(opened.skipped("lines in blocks no insert places"), 0);
    }
}

}  // namespace
