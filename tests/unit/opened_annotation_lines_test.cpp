// Leaders, multilines, helices and point styles of an opened model: small files with exact
// answers, each kind as the DXF reference defines its groups.
#include <gtest/gtest.h>

#include <algorithm>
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
struct S {
    P a, b;
};

bool near(const P& a, const P& b, double tolerance = 1e-9) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::vector<S> segmentsOf(const DxfModel& model) {
    std::vector<S> out;
    for (const Layer& layer : model.layers)
        for (const Segment& s : layer.segments)
            out.push_back({{s.ends[0][0], s.ends[0][1], s.ends[0][2]}, {s.ends[1][0], s.ends[1][1], s.ends[1][2]}});
    return out;
}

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

// The same segments, each either way round, in any order.
bool sameSegments(std::vector<S> got, const std::vector<S>& wanted) {
    if (got.size() != wanted.size()) return false;
    for (const S& w : wanted) {
        auto found = std::find_if(got.begin(), got.end(), [&](const S& g) {
            return (near(g.a, w.a) && near(g.b, w.b)) || (near(g.a, w.b) && near(g.b, w.a));
        });
        if (found == got.end()) return false;
        got.erase(found);
    }
    return true;
}

std::string entity(const char* type, const Groups& groups) { return text(Groups{{0, type}} + groups); }

std::string header(const Groups& variables) { return section("HEADER", text(variables)); }

std::string drawing(const std::string& head, const std::string& content) {
    return file(head + section("ENTITIES", content));
}

// A header whose extent is 10 by 0 by 0: figures sized by a share of the drawing take it.
const Groups EXTENT_10 = Groups{{9, "$EXTMIN"}} + point(10, 0, 0, 0) + Groups{{9, "$EXTMAX"}} + point(10, 10, 0, 0);

Groups pointStyle(int mode, double size) {
    return EXTENT_10 + Groups{{9, "$PDMODE"}, {70, std::to_string(mode)}, {9, "$PDSIZE"}, {40, number(size)}};
}

TEST(OpenedAnnotationLines, SegmentsAreExactlyWhatTheGroupsSay) {
    const std::string point5 = entity("POINT", point(10, 5, 5, 0));
    struct Case {
        const char* name;
        std::string file;
        std::vector<S> segments;
    } cases[] = {
        {"POINT without a style is a dot", entities(point5), {{{5, 5, 0}, {5, 5, 0}}}},
        // The cross and the x reach the size out from the point, past a circle or square of it.
        {"POINT cross of size 2", drawing(header(pointStyle(2, 2)), point5),
         {{{3, 5, 0}, {7, 5, 0}}, {{5, 3, 0}, {5, 7, 0}}}},
        {"POINT x", drawing(header(pointStyle(3, 2)), point5), {{{3, 3, 0}, {7, 7, 0}}, {{3, 7, 0}, {7, 3, 0}}}},
        {"POINT tick", drawing(header(pointStyle(4, 2)), point5), {{{5, 5, 0}, {5, 6, 0}}}},
        {"POINT square around nothing", drawing(header(pointStyle(1 + 64, 2)), point5),
         {{{4, 4, 0}, {6, 4, 0}}, {{6, 4, 0}, {6, 6, 0}}, {{6, 6, 0}, {4, 6, 0}}, {{4, 6, 0}, {4, 4, 0}}}},
        {"POINT style 1 draws nothing", drawing(header(pointStyle(1, 2)), point5 + entity("LINE", point(10, 0, 0, 0) + point(11, 1, 0, 0))),
         {{{0, 0, 0}, {1, 0, 0}}}},
        // A negative size is a percentage of the drawing's size (10 here): 20 % is 2.
        {"POINT size as a share", drawing(header(pointStyle(2, -20)), point5),
         {{{3, 5, 0}, {7, 5, 0}}, {{5, 3, 0}, {5, 7, 0}}}},
        // Object coordinates of (0, 0, -1): x is world -x. Turned by 90 degrees the tick's
        // direction (-sin, cos) is object (-1, 0), world (1, 0).
        {"POINT tick in its plane, turned", drawing(header(pointStyle(4, 2)), entity("POINT", point(10, 5, 5, 0) + Groups{{50, "90"}} + point(210, 0, 0, -1))),
         {{{5, 5, 0}, {6, 5, 0}}}},
        {"LEADER without arrow", entities(entity("LEADER", Groups{{71, "0"}, {76, "3"}} + point(10, 0, 0, 0) + point(10, 2, 0, 0) + point(10, 2, 3, 1))),
         {{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 3, 1}}}},
        {"MLINE without element offsets is its vertices' line",
         entities(entity("MLINE", Groups{{40, "1"}, {71, "1"}, {72, "2"}, {73, "0"}} + point(11, 0, 0, 0) + point(13, 0, 1, 0) + point(11, 4, 0, 0) + point(13, 0, 1, 0))),
         {{{0, 0, 0}, {4, 0, 0}}}},
        // Two elements at +0.5 and -0.5 along the miters, closed: a triangle's two outlines.
        {"MLINE two elements, closed",
         entities(entity("MLINE", Groups{{40, "1"}, {71, "3"}, {72, "3"}, {73, "2"}} + point(10, 0, 0, 0) +
                                      point(11, 0, 0, 0) + point(12, 1, 0, 0) + point(13, 0, 1, 0) +
                                      Groups{{74, "1"}, {41, "0.5"}, {75, "0"}, {74, "2"}, {41, "-0.5"}, {41, "7"}, {75, "0"}} +
                                      point(11, 4, 0, 0) + point(12, 0, 1, 0) + point(13, -1, 0, 0) +
                                      Groups{{74, "1"}, {41, "0.5"}, {75, "0"}, {74, "1"}, {41, "-0.5"}, {75, "0"}} +
                                      point(11, 4, 4, 0) + point(12, -1, 0, 0) + point(13, 0, -1, 0) +
                                      Groups{{74, "1"}, {41, "0.5"}, {75, "0"}, {74, "1"}, {41, "-0.5"}, {75, "0"}})),
         {{{0, 0.5, 0}, {3.5, 0, 0}}, {{3.5, 0, 0}, {4, 3.5, 0}}, {{4, 3.5, 0}, {0, 0.5, 0}},
          {{0, -0.5, 0}, {4.5, 0, 0}}, {{4.5, 0, 0}, {4, 4.5, 0}}, {{4, 4.5, 0}, {0, -0.5, 0}}}},
        // An element that promises a parameter, then the next vertex before it: the vertex has
        // no element yet, and the stray 41 is nobody's (it was written into nothing).
        {"MLINE parameter after the next vertex",
         entities(entity("MLINE", Groups{{71, "0"}, {73, "1"}} + point(11, 0, 0, 0) + point(13, 0, 1, 0) +
                                      Groups{{74, "1"}} + point(11, 4, 0, 0) + point(13, 0, 1, 0) +
                                      Groups{{41, "0.5"}, {75, "0"}})),
         {{{0, 0, 0}, {4, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = open(c.file);
        EXPECT_EQ(opened.report().error, "");
        EXPECT_EQ(opened.report().faces, 0);
        const std::vector<S> got = segmentsOf(*opened.model);
        EXPECT_TRUE(sameSegments(got, c.segments)) << got.size() << " segments";
        EXPECT_TRUE(opened.report().skipped.empty());
    }
}

std::string dimStyles(const std::vector<Groups>& entries) {
    std::string content = text({{0, "TABLE"}, {2, "DIMSTYLE"}, {70, std::to_string(entries.size())}});
    for (const Groups& entry : entries) content += text(Groups{{0, "DIMSTYLE"}} + entry);
    return section("TABLES", content + text({{0, "ENDTAB"}}));
}

// The arrowhead: a filled triangle with its tip at the first vertex, pointing away from the
// second, three times as long as it is wide, sized by the leader's dimension style, the
// overrides in its extended data, or else the header's arrow size and scale.
TEST(OpenedAnnotationLines, LeaderArrowIsATriangleAtItsTip) {
    const Groups leader = Groups{{0, "LEADER"}, {3, "S"}, {71, "1"}} + point(10, 1, 1, 0) + point(10, 1, 5, 0);
    const std::string headerSize = header({{9, "$DIMASZ"}, {40, "0.5"}, {9, "$DIMSCALE"}, {40, "4"}});
    const std::string styleS = dimStyles({{{2, "S"}, {41, "0.5"}, {40, "3"}}, {{2, "T"}, {41, "9"}}});
    const Groups overrides = {{1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "41"}, {1040, "0.75"},
                              {1070, "177"}, {1070, "3"}, {1070, "40"}, {1040, "4"}, {1002, "}"}};
    struct Case {
        const char* name;
        std::string head;
        Groups leader;
        double size;
    } cases[] = {
        {"the plain default", "", leader, 0.18},
        {"the header's, scaled", headerSize, leader, 2},
        {"its style's, scaled", headerSize + styleS, leader, 1.5},
        {"its overrides", headerSize + styleS, leader + overrides, 3},
        {"a style of scale 0 at its size", dimStyles({{{2, "S"}, {41, "0.6"}, {40, "0"}}}), leader, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = open(drawing(c.head, text(c.leader)));
        EXPECT_EQ(opened.report().error, "");
        EXPECT_TRUE(sameSegments(segmentsOf(*opened.model), {{{1, 1, 0}, {1, 5, 0}}}));
        const auto faces = facesOf(*opened.model);
        ASSERT_EQ(faces.size(), 1u);
        // Faces are kept in single precision.
        const double s = c.size, f = 1e-6;
        const P left = {1 - s / 6, 1 + s, 0}, right = {1 + s / 6, 1 + s, 0};
        EXPECT_TRUE(near(faces[0][0], {1, 1, 0}, f));
        EXPECT_TRUE(near(faces[0][1], left, f) || near(faces[0][1], right, f));
        EXPECT_TRUE(near(faces[0][2], left, f) || near(faces[0][2], right, f));
        EXPECT_FALSE(near(faces[0][1], faces[0][2], f));
        EXPECT_TRUE(near(faces[0][2], faces[0][3], f));
    }
    // An arrow with no direction to point in (both vertices alike) is left out; the line stays.
    Opened still = open(entities(entity("LEADER", point(10, 1, 1, 0) + point(10, 1, 1, 0))));
    EXPECT_EQ(still.report().faces, 0);
    EXPECT_EQ(still.report().segments, 1);
}

// A HELIX is a SPLINE followed by its own subclass, whose axis, start point, radius and turns
// use the curve's codes: the curve is its control points and knots alone.
TEST(OpenedAnnotationLines, HelixIsItsSplineAlone) {
    const Groups curve = Groups{{100, "AcDbEntity"}, {100, "AcDbSpline"}, {70, "0"}, {71, "3"}, {72, "8"}, {73, "4"}} +
                         Groups{{40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}} +
                         point(10, 0, 0, 0) + point(10, 1, 2, 0) + point(10, 3, 2, 0) + point(10, 4, 0, 1);
    const Groups helix = Groups{{100, "AcDbHelix"}, {90, "29"}, {91, "63"}} + point(10, 50, 50, 50) + point(11, 60, 50, 50) +
                         point(12, 0, 0, 1) + Groups{{40, "10"}, {41, "3"}, {42, "1"}, {290, "1"}, {280, "1"}};
    Opened opened = open(entities(entity("HELIX", curve + helix)));
    EXPECT_EQ(opened.report().error, "");
    EXPECT_TRUE(opened.report().skipped.empty());
    const std::vector<S> got = segmentsOf(*opened.model);
    ASSERT_GT(got.size(), 8u);
    EXPECT_TRUE(near(got.front().a, {0, 0, 0}));
    EXPECT_TRUE(near(got.back().b, {4, 0, 1}));
    for (const S& s : got) EXPECT_LT(std::fabs(s.b.x), 5) << "a point of the helix's own groups taken";
    EXPECT_EQ(opened.report().segmentsBySource.at("HELIX"), static_cast<int64_t>(got.size()));
}

}  // namespace

namespace {

// RAY and XLINE have no end: cut to the extent of the rest grown by its size on every side, and
// left out of the extent the view is framed by.
TEST(OpenedAnnotationLines, UnboundedLinesAreCutToTheGrownExtent) {
    // The rest spans (0, 0, 0) to (3, 4, 0): size 5, so the box runs from (-5, -5, -5) to (8, 9, 5).
    const std::string rest = entity("LINE", point(10, 0, 0, 0) + point(11, 3, 4, 0));
    const S restSegment = {{0, 0, 0}, {3, 4, 0}};
    struct Case {
        const char* name;
        std::string content;
        std::vector<S> segments;
    } cases[] = {
        {"RAY from its base", entity("RAY", point(10, 1, 1, 0) + point(11, 1, 0, 0)), {restSegment, {{1, 1, 0}, {8, 1, 0}}}},
        {"XLINE both ways", entity("XLINE", point(10, 1, 1, 0) + point(11, 0, 1, 0)), {restSegment, {{1, -5, 0}, {1, 9, 0}}}},
        {"XLINE on a diagonal", entity("XLINE", point(10, 0, 0, 0) + point(11, 1, 1, 1)), {restSegment, {{-5, -5, -5}, {5, 5, 5}}}},
        {"RAY pointing away from the rest", entity("RAY", point(10, 0, 0, 0) + point(11, -1, 0, 0)), {restSegment, {{0, 0, 0}, {-5, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = open(entities(rest + c.content));
        EXPECT_EQ(opened.report().error, "");
        const std::vector<S> got = segmentsOf(*opened.model);
        EXPECT_TRUE(sameSegments(got, c.segments)) << got.size() << " segments";
        EXPECT_TRUE(near({opened.report().boundsMin[0], opened.report().boundsMin[1], opened.report().boundsMin[2]}, {0, 0, 0}));
        EXPECT_TRUE(near({opened.report().boundsMax[0], opened.report().boundsMax[1], opened.report().boundsMax[2]}, {3, 4, 0}));
    }
}

TEST(OpenedAnnotationLines, UnboundedLinesWithoutAPlaceAreSaid) {
    // Alone, an xline's base is the extent: one unit each way along it.
    Opened alone = open(entities(entity("XLINE", point(10, 2, 2, 2) + point(11, 0, 0, 3))));
    EXPECT_TRUE(sameSegments(segmentsOf(*alone.model), {{{2, 2, 1}, {2, 2, 3}}}));
    EXPECT_FALSE(alone.report().hasBounds);

    const std::string inBlock = block("B", {0, 0, 0}, entity("RAY", point(10, 0, 0, 0) + point(11, 1, 0, 0)));
    Opened opened = open(file(section("BLOCKS", inBlock) +
                              section("ENTITIES", insert("B") + entity("RAY", point(10, 0, 0, 0) + point(11, 0, 0, 0)) +
                                                      entity("XLINE", point(10, 0, 0, 0) + point(11, 1, 0, 0)))));
    EXPECT_EQ(opened.report().error, "");
    EXPECT_EQ(opened.skipped("RAY"), 2);
    EXPECT_TRUE(opened.hasNote("2 RAY not shown (unbounded lines inside blocks or without a direction are not drawn)"));
    EXPECT_EQ(opened.report().segmentsBySource.at("XLINE"), 1);
}

}  // namespace

namespace {

// A multileader's groups nest: the context holds the text and the leaders, a leader its lines.
std::string multileader(int leaderType) {
    return entity("MULTILEADER", Groups{{8, "N"}, {100, "AcDbMLeader"}, {300, "CONTEXT_DATA{"}, {40, "1"}} + point(10, 9, 9, 9) +
                                     Groups{{41, "0.2"}, {140, "0.3"}, {290, "1"}, {304, "AB\\PC"}} + point(11, 0, 0, 1) +
                                     point(12, 3, 1, 0) + point(13, 1, 0, 0) + Groups{{171, "1"}} +
                                     Groups{{302, "LEADER{"}, {290, "1"}, {291, "1"}} + point(10, 2, 1, 0) + point(11, 1, 0, 0) +
                                     Groups{{90, "0"}, {40, "0.5"}, {304, "LEADER_LINE{"}} + point(10, 0, 0, 0) + point(10, 1, 1, 0) +
                                     Groups{{91, "0"}, {305, "}"}, {303, "}"}, {301, "}"}, {340, "1C"}, {170, std::to_string(leaderType)},
                                            {290, "1"}, {291, "1"}, {41, "7"}, {42, "9"}});
}

TEST(OpenedAnnotationLines, MultileaderDrawsItsLinesArrowsAndText) {
    Opened opened = open(entities(multileader(1)));
    EXPECT_EQ(opened.report().error, "");
    EXPECT_TRUE(opened.report().skipped.empty());
    EXPECT_TRUE(sameSegments(segmentsOf(*opened.model),
                             {{{0, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {2, 1, 0}}, {{2, 1, 0}, {2.5, 1, 0}}}));
    const auto faces = facesOf(*opened.model);
    ASSERT_EQ(faces.size(), 1u);
    // The arrow points at the first vertex from the second, 0.3 long.
    const double s = 0.3 / std::sqrt(2);
    EXPECT_TRUE(near(faces[0][0], {0, 0, 0}, 1e-6));
    const P base = {(faces[0][1].x + faces[0][2].x) / 2, (faces[0][1].y + faces[0][2].y) / 2, 0};
    EXPECT_TRUE(near(base, {s, s, 0}, 1e-6));
    ASSERT_EQ(opened.model->texts.texts.size(), 1u);
    EXPECT_EQ(opened.model->texts.texts[0].text, "AB\nC");
    EXPECT_NEAR(opened.model->texts.texts[0].insert[0], 3, 1e-6);

    // Leader type 0: the text alone.
    Opened bare = open(entities(multileader(0)));
    EXPECT_EQ(bare.report().segments, 0);
    EXPECT_EQ(bare.report().faces, 0);
    EXPECT_EQ(bare.model->texts.texts.size(), 1u);
}

}  // namespace

namespace {

// Inside a block, the new kinds are placed by the insert like any other lines and faces.
TEST(OpenedAnnotationLines, BlockLeadersAndMultilinesMoveWithTheirInsert) {
    const std::string content = entity("LEADER", Groups{{71, "1"}} + point(10, 0, 0, 0) + point(10, 0, 2, 0)) +
                                entity("MLINE", Groups{{71, "0"}, {73, "1"}} + point(11, 0, 0, 0) + point(13, 0, 1, 0) +
                                                    Groups{{74, "1"}, {41, "1"}} + point(11, 3, 0, 0) + point(13, 0, 1, 0) +
                                                    Groups{{74, "1"}, {41, "1"}});
    Opened opened = open(file(section("BLOCKS", block("B", {0, 0, 0}, content)) +
                              section("ENTITIES", insert("B", point(10, 10, 0, 0)))));
    EXPECT_EQ(opened.report().error, "");
    EXPECT_TRUE(sameSegments(segmentsOf(*opened.model), {{{10, 0, 0}, {10, 2, 0}}, {{10, 1, 0}, {13, 1, 0}}}));
    const auto faces = facesOf(*opened.model);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(near(faces[0][0], {10, 0, 0}, 1e-6));
    EXPECT_EQ(opened.report().facesBySource.at("LEADER via INSERT"), 1);
}

}  // namespace
