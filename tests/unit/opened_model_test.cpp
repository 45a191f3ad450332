// The reading of an opened model: entities, blocks and inserts, colours, and what is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dxf/aci_palette.h"
#include "dxf/blocks/block_placement.h"
#include "model/dxf_model.h"
#include "test_dxf_text.h"

namespace {

using namespace dxf_text;
using Corners = std::vector<double>;  // x y z of each corner, four corners
using Colour = std::vector<int>;

Corners cornersOf(const Face& face) {
    Corners corners;
    for (const auto& v : face.vertices) corners.insert(corners.end(), v, v + 3);
    return corners;
}

Colour colourOf(const Layer& layer, int face) {
    const uint8_t* rgb = layer.looks[static_cast<size_t>(face)].rgb;
    return {rgb[0], rgb[1], rgb[2]};
}

void expectCorners(const Face& face, const Corners& expected, const std::string& what) {
    Corners actual = cornersOf(face);
    ASSERT_EQ(expected.size(), 12u) << what;
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " value " << i;
}

const Colour GREY = {204, 204, 204};
const Corners TRIANGLE = {0, 0, 0, 1, 0, 0, 1, 1, 0};

// ---- Colours --------------------------------------------------------------------------------

TEST(AciPalette, StandardColours) {
    struct Case {
        int index;
        Colour rgb;
    } cases[] = {{1, {255, 0, 0}},     {2, {255, 255, 0}},   {5, {0, 0, 255}},     {7, {255, 255, 255}},
                 {8, {128, 128, 128}}, {9, {192, 192, 192}}, {10, {255, 0, 0}},    {11, {255, 127, 127}},
                 {12, {204, 0, 0}},    {19, {76, 38, 38}},   {23, {204, 127, 102}}, {30, {255, 127, 0}},
                 {41, {255, 223, 127}}, {63, {178, 204, 102}}, {65, {133, 153, 76}}, {140, {0, 191, 255}},
                 {249, {76, 38, 47}},  {250, {51, 51, 51}},  {254, {214, 214, 214}}, {255, {255, 255, 255}}};
    for (const Case& c : cases) {
        uint8_t rgb[3];
        ASSERT_TRUE(aciColour(c.index, rgb)) << c.index;
        EXPECT_EQ(Colour({rgb[0], rgb[1], rgb[2]}), c.rgb) << c.index;
    }
    uint8_t untouched[3] = {1, 2, 3};
    for (int index : {0, 256, 257, -1}) EXPECT_FALSE(aciColour(index, untouched)) << index;
    EXPECT_EQ(Colour({untouched[0], untouched[1], untouched[2]}), Colour({1, 2, 3}));
}

TEST(OpenedColours, EachFaceTakesItsEntitysColour) {
    std::string table = layerTable({{{2, "Red"}, {62, "1"}},
                                    {{2, "Off"}, {62, "-5"}},
                                    {{2, "True"}, {62, "1"}, {420, "1193046"}},
                                    {{2, "walls"}, {62, "3"}}});
    struct Case {
        const char* name;
        Groups groups;
        Colour rgb;
    } cases[] = {
        {"palette index", {{8, "Any"}, {62, "30"}}, {255, 127, 0}},
        {"BYLAYER by default", {{8, "Red"}}, {255, 0, 0}},
        {"BYLAYER given", {{8, "Red"}, {62, "256"}}, {255, 0, 0}},
        {"a layer switched off keeps its colour", {{8, "Off"}}, {0, 0, 255}},
        {"a layer's true colour", {{8, "True"}}, {0x12, 0x34, 0x56}},
        {"layer names without regard to case", {{8, "WALLS"}}, {0, 255, 0}},
        {"a layer the table does not list", {{8, "Unlisted"}}, GREY},
        {"no layer at all", {}, GREY},
        {"BYBLOCK in model space", {{8, "Red"}, {62, "0"}}, GREY},
        {"true colour after the index", {{8, "Red"}, {62, "1"}, {420, "65280"}}, {0, 255, 0}},
        {"true colour before the index", {{8, "Red"}, {420, "65280"}, {62, "1"}}, {0, 255, 0}},
        {"an index out of range is BYLAYER", {{8, "Red"}, {62, "300"}}, {255, 0, 0}},
        {"a negative index is BYLAYER", {{8, "Red"}, {62, "-3"}}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        Opened opened = open(file(table + section("ENTITIES", face(TRIANGLE, c.groups))));
        ASSERT_EQ(opened.report().faces, 1) << c.name;
        EXPECT_EQ(colourOf(opened.model->layers[0], 0), c.rgb) << c.name;
    }
}

TEST(OpenedColours, LayersKeepTheirTableColour) {
    Opened opened = open(file(layerTable({{{2, "Red"}, {62, "1"}}}) +
                              section("ENTITIES", face(TRIANGLE, {{8, "Red"}, {62, "5"}}) +
                                                      face(TRIANGLE, {{8, "Red"}}) + face(TRIANGLE, {{8, "Plain"}}))));
    const Layer* red = opened.layer("Red");
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->hasTableColour);
    EXPECT_EQ(Colour({red->tableColour[0], red->tableColour[1], red->tableColour[2]}), Colour({255, 0, 0}));
    EXPECT_EQ(colourOf(*red, 0), Colour({0, 0, 255}));  // faces of one layer may differ
    EXPECT_EQ(colourOf(*red, 1), Colour({255, 0, 0}));
    ASSERT_NE(opened.layer("Plain"), nullptr);
    EXPECT_FALSE(opened.layer("Plain")->hasTableColour);
}

// Layers off (a negative colour) or frozen (flag 1) in the file start hidden, as CAD programs
// show them; the rest start shown.
TEST(OpenedLayers, OffAndFrozenLayersStartHidden) {
    std::string table = layerTable({{{2, "On"}, {70, "0"}, {62, "1"}},
                                    {{2, "Off"}, {70, "0"}, {62, "-1"}},
                                    {{2, "Frozen"}, {70, "1"}, {62, "2"}},
                                    {{2, "Locked"}, {70, "4"}, {62, "3"}},
                                    {{2, "OffTrue"}, {62, "-1"}, {420, "65280"}}});
    struct Case {
        const char* layer;
        bool shown, off, frozen;
    } cases[] = {
        {"On", true, false, false},       {"OFF", false, true, false},   // names in any case
        {"Frozen", false, false, true},   {"Locked", true, false, false},  // locked is still seen
        {"OffTrue", false, true, false},  {"Unlisted", true, false, false},
    };
    std::string faces;
    for (const Case& c : cases) faces += face(TRIANGLE, {{8, c.layer}});
    Opened opened = open(file(table + section("ENTITIES", faces)));
    ASSERT_EQ(opened.model->layerShown.size(), opened.model->layers.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const Layer* layer = opened.layer(c.layer);
        ASSERT_NE(layer, nullptr);
        size_t slot = 0;
        while (&opened.model->layers[slot] != layer) ++slot;
        EXPECT_EQ(opened.model->layerShown[slot] != 0, c.shown);
        EXPECT_EQ(layer->offInFile, c.off);
        EXPECT_EQ(layer->frozenInFile, c.frozen);
    }
    EXPECT_EQ(colourOf(*opened.layer("OffTrue"), 0), Colour({0, 255, 0})) << "off keeps its colour";
}

// ---- What each face came from, and where ------------------------------------------------------

// Each face keeps an index into one table of entity records: the entity's type and handle and
// the inserts that placed it; the faces of one entity share a record.
TEST(OpenedRecords, FacesKnowTheirEntityHandleAndInserts) {
    const std::string blocks = block("Leg", {0, 0, 0}, face(TRIANGLE, {{5, "1F"}, {8, "wood"}})) +
                               block("Chair", {0, 0, 0}, insert("Leg", {{5, "2A"}}) + insert("Leg", {{5, "2B"}}));
    const std::string mesh = text({{0, "POLYLINE"}, {5, "C0"}, {8, "mesh"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}}) +
                             text(Groups{{0, "VERTEX"}, {70, "192"}} + point(10, 0, 0, 0)) +
                             text(Groups{{0, "VERTEX"}, {70, "192"}} + point(10, 1, 0, 0)) +
                             text(Groups{{0, "VERTEX"}, {70, "192"}} + point(10, 1, 1, 0)) +
                             text(Groups{{0, "VERTEX"}, {70, "192"}} + point(10, 0, 1, 0)) +
                             text({{0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "3"}}) +
                             text({{0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "3"}, {73, "4"}}) + text({{0, "SEQEND"}});
    Opened opened = open(file(section("BLOCKS", blocks) +
                              section("ENTITIES", face(TRIANGLE, {{5, "a1"}, {8, "plain"}}) +
                                                      face(TRIANGLE, {{5, "not hex"}, {8, "plain"}}) + mesh +
                                                      insert("Chair", {{5, "30"}}))));
    const DxfModel& model = *opened.model;
    auto recordOf = [&](const char* layer, int face) -> const EntityRecord& {
        const Layer* found = opened.layer(layer);
        EXPECT_NE(found, nullptr) << layer;
        return model.entities.at(found->records.at(static_cast<size_t>(face)));
    };
    struct Case {
        const char* layer;
        int face;
        const char* type;
        bool hasHandle;
        uint64_t handle;
        const char* path;
    } cases[] = {
        {"plain", 0, "3DFACE", true, 0xA1, ""},
        {"plain", 1, "3DFACE", false, 0, ""},  // a handle that is no hexadecimal number
        {"mesh", 0, "POLYLINE", true, 0xC0, ""},
        {"mesh", 1, "POLYLINE", true, 0xC0, ""},
        {"wood", 0, "3DFACE", true, 0x1F, "INSERT 30 of \"Chair\" > INSERT 2A of \"Leg\""},
        {"wood", 1, "3DFACE", true, 0x1F, "INSERT 30 of \"Chair\" > INSERT 2B of \"Leg\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.face));
        const EntityRecord& record = recordOf(c.layer, c.face);
        EXPECT_EQ(model.entityTypes.at(record.type), c.type);
        EXPECT_EQ(record.hasHandle, c.hasHandle);
        if (c.hasHandle) {
            EXPECT_EQ(record.handle, c.handle);
        }
        EXPECT_EQ(model.insertPathText(record.insertPath), c.path);
    }
    EXPECT_EQ(opened.layer("mesh")->records[0], opened.layer("mesh")->records[1]) << "one record for the mesh";
    EXPECT_EQ(model.entities.size(), 6u) << "a face, a face, the mesh, the leg's face and its two placements";
}

// Corners are kept relative to an origin near the model, so a survey grid keeps the file's
// digits: a 0.2 m square at 5,600,000 stays 0.2 m wide, to a tenth of a millimetre.
TEST(OpenedRecords, SurveyCoordinatesKeepTheirMillimetres) {
    const double x = 5600000.0, y = 1200000.0, z = 312.5;
    Opened opened = open(entities(face({x, y, z, x + 0.2, y, z, x + 0.2, y + 0.2, z, x, y + 0.2, z}) +
                                  face({x + 0.001, y, z, x + 0.002, y, z, x + 0.002, y + 0.001, z})));
    const ModelReport& report = opened.report();
    // Whole multiples of 1024 near the model, so that a reading on several threads agrees.
    EXPECT_EQ(report.origin[0], 5468 * 1024.0);
    EXPECT_EQ(report.origin[1], 1171 * 1024.0);
    EXPECT_EQ(report.origin[2], 0) << "an axis near zero keeps no origin";
    const Face& square = opened.model->layers[0].facesBegin[0];
    const Face& speck = opened.model->layers[0].facesBegin[1];
    constexpr double TENTH_MM = 1e-4;
    EXPECT_NEAR(report.origin[0] + square.vertices[1][0], x + 0.2, TENTH_MM);
    EXPECT_NEAR(report.origin[1] + square.vertices[2][1], y + 0.2, TENTH_MM);
    EXPECT_NEAR(report.origin[0] + speck.vertices[0][0], x + 0.001, TENTH_MM) << "a millimetre";
    EXPECT_NEAR(report.origin[2] + square.vertices[0][2], z, 1e-5);
    EXPECT_NEAR(report.boundsMax[0] - report.boundsMin[0], 0.2, TENTH_MM);
}

// ---- 3DFACE -----------------------------------------------------------------------------------

TEST(OpenedFaces, InvisibleEdgeFlags) {
    struct Case {
        const char* flags;
        int hidden;
    } cases[] = {{"0", 0}, {"1", 1}, {"5", 5}, {"15", 15}, {"31", 15}, {"-1", 15}};
    for (const Case& c : cases) {
        Opened opened = open(entities(face({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{70, c.flags}})));
        ASSERT_EQ(opened.report().faces, 1);
        EXPECT_EQ(opened.model->layers[0].looks[0].hiddenEdges, c.hidden) << c.flags;
    }
}

TEST(OpenedFaces, ThreeCornersRepeatTheThirdAndPaperSpaceIsLeftOut) {
    Opened opened = open(entities(face(TRIANGLE, {{8, "L"}}) + face(TRIANGLE, {{8, "L"}, {67, "1"}})));
    ASSERT_EQ(opened.report().faces, 1);
    expectCorners(opened.layer("L")->facesBegin[0], {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0}, "triangle");
    EXPECT_EQ(opened.skipped("3DFACE in paper space"), 1);
    EXPECT_TRUE(opened.hasNote("1 3DFACE in paper space not shown (only model space is drawn)"));
    EXPECT_EQ(opened.report().facesBySource, (std::map<std::string, int64_t>{{"3DFACE", 1}}));
}

// Many faces in several buffers' worth of file, written in every usual form (bare and padded
// codes, LF and CR LF, numbers short and long, a group now and then inside the corners): each
// corner as strtod reads it.
TEST(OpenedFaces, ManyFacesInEveryUsualForm) {
    std::mt19937 random(5);
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    std::string content;
    std::vector<Corners> expected;
    while (content.size() < 3u << 20) {
        bool padded = random() % 2, crlf = random() % 8 == 0;
        const char* feed = crlf ? "\r\n" : "\n";
        auto line = [&](const std::string& code, const std::string& value) {
            content += (padded ? std::string(3 - code.size(), ' ') : "") + code + feed + value + feed;
        };
        line("0", "3DFACE");
        line("8", "L");
        Corners corners;
        for (int i = 0; i < 12; ++i) {
            if (random() % 40 == 0) line("70", "0");
            std::string value = std::to_string(static_cast<int>(random() % 2000) - 1000);
            if (random() % 2) value += "." + std::to_string(random() % 100000000);
            line(codes[i], value);
            corners.push_back(static_cast<float>(std::strtod(value.c_str(), nullptr)));
        }
        expected.push_back(corners);
    }
    Opened opened = open(entities(content));
    const Layer* layer = opened.layer("L");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->faceCount, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(cornersOf(layer->facesBegin[i]), expected[i]) << "face " << i;
}

// ---- POLYLINE meshes ------------------------------------------------------------------------

std::string polyline(const Groups& head, const std::vector<Groups>& vertices, bool withEnd = true) {
    std::string out = text(Groups{{0, "POLYLINE"}, {66, "1"}} + head);
    for (const Groups& vertex : vertices) out += text(Groups{{0, "VERTEX"}, {8, "V"}} + vertex);
    return out + (withEnd ? text({{0, "SEQEND"}}) : "");
}

Groups vertexAt(double x, double y, double z, int flags) {
    return point(10, x, y, z) + Groups{{70, std::to_string(flags)}};
}

Groups record(const std::vector<int>& indices, const Groups& extra = {}) {
    Groups groups = point(10, 0, 0, 0) + Groups{{70, "128"}};
    for (size_t i = 0; i < indices.size(); ++i) groups.push_back({71 + static_cast<int>(i), std::to_string(indices[i])});
    return groups + extra;
}

TEST(OpenedPolyface, RecordsBecomeFacesUnderThePolylinesLayer) {
    std::vector<Groups> vertices = {vertexAt(0, 0, 0, 192), vertexAt(1, 0, 0, 192), vertexAt(1, 1, 0, 192),
                                    vertexAt(0, 1, 0, 192), vertexAt(0, 0, 1, 192),
                                    record({1, 2, 3, -4}),  record({-1, 2, 5}, {{62, "1"}}),
                                    record({1, -2, -5}),    record({1, 2}),
                                    record({3, 0}),         record({1, 2, 9}),
                                    record({1, 0, 2, 3})};
    Opened opened = open(entities(polyline({{8, "P"}, {62, "3"}, {70, "64"}, {71, "5"}, {72, "7"}}, vertices) +
                                  face(TRIANGLE, {{8, "After"}})));
    const Layer* mesh = opened.layer("P");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->faceCount, 4);
    EXPECT_EQ(opened.layer("V"), nullptr);
    struct Expected {
        Corners corners;
        int hidden;
        Colour rgb;
    } expected[] = {
        {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 8, {0, 255, 0}},
        {{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}, 1, {255, 0, 0}},  // its own colour
        {{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}, 2 | 8, {0, 255, 0}},
        {{0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0}, 0, {0, 255, 0}},  // zero indices are no corners
    };
    for (int i = 0; i < 4; ++i) {
        expectCorners(mesh->facesBegin[i], expected[i].corners, "face " + std::to_string(i));
        EXPECT_EQ(mesh->looks[static_cast<size_t>(i)].hiddenEdges, expected[i].hidden) << i;
        EXPECT_EQ(colourOf(*mesh, i), expected[i].rgb) << i;
    }
    EXPECT_EQ(opened.skipped("POLYFACE edge records"), 2);
    EXPECT_EQ(opened.skipped("POLYFACE faces with a missing vertex"), 1);
    EXPECT_TRUE(opened.hasNote("2 POLYFACE edge records not shown (edges are not faces)"));
    EXPECT_TRUE(opened.hasNote("1 POLYFACE faces with a missing vertex not shown"));
    EXPECT_EQ(opened.report().facesBySource, (std::map<std::string, int64_t>{{"3DFACE", 1}, {"POLYFACE", 4}}));
}

TEST(OpenedPolyface, AMeshWithoutItsEndIsReadToTheNextEntity) {
    std::vector<Groups> vertices = {vertexAt(0, 0, 0, 192), vertexAt(1, 0, 0, 192), vertexAt(1, 1, 0, 192),
                                    record({1, 2, 3})};
    Opened opened = open(entities(polyline({{8, "P"}, {70, "64"}}, vertices, false) + face(TRIANGLE, {{8, "F"}})));
    EXPECT_EQ(opened.layer("P")->faceCount, 1);
    EXPECT_EQ(opened.layer("F")->faceCount, 1);
}

TEST(OpenedPolyline, LinesAreSegments) {
    std::vector<Groups> vertices = {vertexAt(0, 0, 0, 32), vertexAt(1, 0, 0, 32)};
    Opened opened = open(entities(polyline({{70, "8"}}, vertices) + polyline({{70, "0"}}, vertices)));
    EXPECT_EQ(opened.report().faces, 0);
    EXPECT_EQ(opened.report().segments, 2);
    EXPECT_EQ(opened.report().segmentsBySource.at("POLYLINE"), 2);
    EXPECT_TRUE(opened.report().skipped.empty());
}

// A 3 x 3 grid: vertex (i, j) at (j, i, 10 i + j).
std::vector<Groups> gridVertices(int rows, int columns, int flags = 64) {
    std::vector<Groups> vertices;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) vertices.push_back(vertexAt(j, i, 10 * i + j, flags));
    return vertices;
}

TEST(OpenedPolygonMesh, GridsOpenAndClosed) {
    struct Case {
        const char* name;
        int flags;
        int vertices;
        int faces;
        int64_t missing;
    } cases[] = {
        {"open", 16, 9, 4, 0},          {"closed in M", 17, 9, 6, 0},   {"closed in N", 48, 9, 6, 0},
        {"closed in both", 49, 9, 9, 0}, {"two vertices short", 16, 7, 2, 2},
    };
    for (const Case& c : cases) {
        std::vector<Groups> vertices = gridVertices(3, 3);
        vertices.resize(static_cast<size_t>(c.vertices));
        Opened opened = open(entities(
            polyline({{8, "G"}, {70, std::to_string(c.flags)}, {71, "3"}, {72, "3"}}, vertices)));
        ASSERT_EQ(opened.report().faces, c.faces) << c.name;
        // Corners (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j).
        expectCorners(opened.layer("G")->facesBegin[0], {0, 0, 0, 1, 0, 1, 1, 1, 11, 0, 1, 10}, c.name);
        EXPECT_EQ(opened.skipped("POLYGON MESH faces with a missing vertex"), c.missing) << c.name;
        EXPECT_EQ(opened.report().facesBySource.at("POLYGON MESH"), c.faces) << c.name;
    }
    Opened closed = open(entities(polyline({{8, "G"}, {70, "49"}, {71, "3"}, {72, "3"}}, gridVertices(3, 3))));
    // The last face closes both ways: (2, 2), (2, 0), (0, 0), (0, 2).
    expectCorners(closed.layer("G")->facesBegin[8], {2, 2, 22, 0, 2, 20, 0, 0, 0, 2, 0, 2}, "closing face");
}

TEST(OpenedPolygonMesh, ASmoothedMeshIsDrawnAsItsFittedSurface) {
    // Frame 2 x 2 (flag 16), surface 3 x 3 (flag 8), stored frame, surface, frame as writers do.
    std::vector<Groups> frame = gridVertices(2, 2, 16 + 64);
    for (Groups& vertex : frame) vertex[0].second = "100";  // far from the surface
    std::vector<Groups> surface = gridVertices(3, 3, 8 + 64);
    std::vector<Groups> vertices = {frame[0]};
    vertices.insert(vertices.end(), surface.begin(), surface.end());
    vertices.insert(vertices.end(), frame.begin() + 1, frame.end());
    Groups head = {{8, "S"}, {70, "20"}, {71, "2"}, {72, "2"}, {73, "3"}, {74, "3"}, {75, "6"}};
    Opened smooth = open(entities(polyline(head, vertices)));
    ASSERT_EQ(smooth.report().faces, 4);
    expectCorners(smooth.layer("S")->facesBegin[0], {0, 0, 0, 1, 0, 1, 1, 1, 11, 0, 1, 10}, "surface");
    // A surface that does not match its declared size: the frame is drawn.
    head[4].second = "4";
    Opened frameOnly = open(entities(polyline(head, vertices)));
    ASSERT_EQ(frameOnly.report().faces, 1);
    EXPECT_EQ(frameOnly.layer("S")->facesBegin[0].vertices[0][0], 100.0f);
}

TEST(OpenedPolygonMesh, ClaimedSizesCostNothing) {
    Opened opened = open(entities(polyline({{70, "49"}, {71, "2147483647"}, {72, "2147483647"}},
                                           {vertexAt(0, 0, 0, 64), vertexAt(1, 0, 0, 64), vertexAt(0, 1, 0, 64)})));
    EXPECT_EQ(opened.report().faces, 0);
    // Of the faces the file claims, only those it began: the four faces of the first row that
    // hold one of its three vertices (one closing onto the last column), and the four of the
    // last row that close onto them; never more than four a vertex.
    EXPECT_EQ(opened.skipped("POLYGON MESH faces with a missing vertex"), 8);
    EXPECT_TRUE(opened.hasNote("8 POLYGON MESH faces with a missing vertex not shown (they name a vertex the mesh does "
                               "not have)"));
}

// ---- MESH -----------------------------------------------------------------------------------

std::string mesh(const std::vector<Corners>& vertices, const std::vector<int>& items, int declaredVertices = -1,
                 int declaredItems = -1) {
    Groups groups = {{0, "MESH"}, {8, "M"}, {100, "AcDbEntity"}, {92, "9999"},  // proxy graphics bytes
                     {100, "AcDbSubDMesh"}, {71, "2"}, {72, "0"}, {91, "0"},
                     {92, std::to_string(declaredVertices < 0 ? vertices.size() : size_t(declaredVertices))}};
    for (const Corners& v : vertices) groups = groups + point(10, v[0], v[1], v[2]);
    groups.push_back({93, std::to_string(declaredItems < 0 ? items.size() : size_t(declaredItems))});
    for (int item : items) groups.push_back({90, std::to_string(item)});
    groups = groups + Groups{{94, "1"}, {90, "0"}, {90, "1"}, {95, "0"}, {90, "0"}};
    return text(groups);
}

const std::vector<Corners> PENTAGON = {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 2, 0}};

TEST(OpenedMesh, FacesOfMoreThanFourCornersBecomeAFan) {
    Opened opened = open(entities(mesh(PENTAGON, {5, 0, 1, 2, 3, 4, 4, 0, 1, 2, 3, 3, 4, 0, 1})));
    const Layer* layer = opened.layer("M");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->faceCount, 5);
    struct Expected {
        Corners corners;
        int hidden;  // the fan's inner edges
    } expected[] = {
        {{0, 0, 0, 2, 0, 0, 3, 2, 0, 3, 2, 0}, 8},
        {{0, 0, 0, 3, 2, 0, 1, 3, 0, 1, 3, 0}, 1 | 8},
        {{0, 0, 0, 1, 3, 0, -1, 2, 0, -1, 2, 0}, 1},
        {{0, 0, 0, 2, 0, 0, 3, 2, 0, 1, 3, 0}, 0},
        {{-1, 2, 0, 0, 0, 0, 2, 0, 0, 2, 0, 0}, 0},
    };
    for (int i = 0; i < 5; ++i) {
        expectCorners(layer->facesBegin[i], expected[i].corners, "face " + std::to_string(i));
        EXPECT_EQ(layer->looks[static_cast<size_t>(i)].hiddenEdges, expected[i].hidden) << i;
    }
    EXPECT_EQ(opened.report().facesBySource, (std::map<std::string, int64_t>{{"MESH", 5}}));
}

TEST(OpenedMesh, BrokenFacesAreCountedAndLeftOut) {
    struct Case {
        const char* name;
        std::vector<int> items;
        int faces;
        int64_t missing, tooFew;
    } cases[] = {
        {"a vertex the mesh lacks", {3, 0, 1, 7, 3, 0, 1, 2}, 1, 1, 0},
        {"a negative vertex", {3, 0, -1, 2}, 0, 1, 0},
        {"two corners", {2, 0, 1, 3, 0, 1, 2}, 1, 0, 1},
        {"no corners", {0, 3, 0, 1, 2}, 1, 0, 1},
        {"the list ends inside a face", {3, 0, 1, 2, 4, 0, 1}, 1, 1, 0},
        {"a huge corner count", {2147483647, 0, 1, 2}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Opened opened = open(entities(mesh(PENTAGON, c.items)));
        EXPECT_EQ(opened.report().faces, c.faces) << c.name;
        EXPECT_EQ(opened.skipped("MESH faces with a missing vertex"), c.missing) << c.name;
        EXPECT_EQ(opened.skipped("MESH faces of fewer than 3 corners"), c.tooFew) << c.name;
    }
}

// Counts are claims: only what the file holds is kept.
TEST(OpenedMesh, ClaimedCountsAreNotAllocated) {
    Opened opened = open(entities(mesh(PENTAGON, {3, 0, 1, 2}, 2147483647, 2147483647)));
    EXPECT_EQ(opened.report().faces, 1);
    Opened fewer = open(entities(mesh(PENTAGON, {3, 0, 1, 2, 3, 2, 3, 4}, 3, 4)));
    EXPECT_EQ(fewer.report().faces, 1);  // vertices past the third and items past the fourth are not the mesh's
}

// ---- Blocks and inserts ---------------------------------------------------------------------

Groups at(double x, double y, double z) { return point(10, x, y, z); }

TEST(OpenedInserts, PlacedFromTheBaseWithScales) {
    std::string blocks = section("BLOCKS", block("B", {1, 2, 3}, face({1, 2, 3, 2, 2, 3, 2, 3, 3}, {{8, "F"}})));
    Opened opened = open(file(blocks + section("ENTITIES", insert("B", at(10, 20, 30) + Groups{{41, "2"}, {42, "3"}, {43, "4"}}))));
    ASSERT_EQ(opened.report().faces, 1);
    expectCorners(opened.layer("F")->facesBegin[0], {10, 20, 30, 12, 20, 30, 12, 23, 30, 12, 23, 30}, "placed");
    EXPECT_EQ(opened.report().facesBySource, (std::map<std::string, int64_t>{{"3DFACE via INSERT", 1}}));
}

TEST(OpenedInserts, MirroredRotatedAndExtruded) {
    std::string blocks = section("BLOCKS", block("B", {0, 0, 0}, face({0, 0, 0, 1, 0, 0, 1, 1, 0}) +
                                                                   face({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{70, "1"}})));
    // Scale x -1, then 90 degrees, at (5, 0, 0) of the object coordinates of -Z, whose x axis is
    // world -x and y axis world +y.
    Groups placement = at(5, 0, 0) + Groups{{41, "-1"}, {50, "90"}} + point(210, 0, 0, -1);
    Opened opened = open(file(blocks + section("ENTITIES", insert("B", placement))));
    const Layer& layer = opened.model->layers[0];
    ASSERT_EQ(layer.faceCount, 2);
    // Turned round so that it keeps facing out: corners 1, 3, 2.
    expectCorners(layer.facesBegin[0], {-5, 0, 0, -4, -1, 0, -5, -1, 0, -5, -1, 0}, "triangle");
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(layer.facesBegin[0].normal[k], (k == 2 ? -1.0 : 0.0), 1e-6) << k;
    expectCorners(layer.facesBegin[1], {-5, 0, 0, -4, 0, 0, -4, -1, 0, -5, -1, 0}, "quadrilateral");
    EXPECT_EQ(layer.looks[1].hiddenEdges, 8);  // the edge from corner 1 to 2 is now 4 to 1
}

TEST(OpenedInserts, ObjectCoordinatesOfAnyExtrusion) {
    // +X: the object x axis is world +y, y is +z (the arbitrary-axis algorithm).
    std::string blocks = section("BLOCKS", block("B", {0, 0, 0}, face({1, 0, 0, 0, 1, 0, 0, 0, 1})));
    Opened opened = open(file(blocks + section("ENTITIES", insert("B", at(0, 0, 7) + point(210, 3, 0, 0)))));
    expectCorners(opened.model->layers[0].facesBegin[0], {7, 1, 0, 7, 0, 1, 8, 0, 0, 8, 0, 0}, "along x");
}

TEST(OpenedInserts, NestedInsertsPassOnLayerZeroAndByBlock) {
    std::string table = layerTable({{{2, "Top"}, {62, "3"}}, {{2, "Own"}, {62, "5"}}});
    std::string blocks = section(
        "BLOCKS", block("Inner", {0, 0, 0},
                        face(TRIANGLE, {{8, "0"}, {62, "0"}}) + face(TRIANGLE, {{8, "Own"}}) + face(TRIANGLE, {{8, "0"}})) +
                      block("Outer", {0, 0, 0}, insert("Inner", {{8, "0"}, {62, "0"}})));
    Opened opened = open(file(table + blocks + section("ENTITIES", insert("Outer", {{8, "Top"}, {62, "1"}}))));
    const Layer* top = opened.layer("Top");
    const Layer* own = opened.layer("Own");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(opened.layer("0"), nullptr);
    ASSERT_EQ(top->faceCount, 2);
    EXPECT_EQ(colourOf(*top, 0), Colour({255, 0, 0}));  // BYBLOCK, through both inserts
    EXPECT_EQ(colourOf(*top, 1), Colour({0, 255, 0}));  // BYLAYER of the layer it was given
    ASSERT_EQ(own->faceCount, 1);
    EXPECT_EQ(colourOf(*own, 0), Colour({0, 0, 255}));
}

TEST(OpenedInserts, ArraysCopyAlongTheRotatedAxes) {
    std::string blocks = section("BLOCKS", block("B", {0, 0, 0}, face(TRIANGLE)));
    Groups placement = at(1, 1, 0) + Groups{{50, "90"}, {70, "2"}, {71, "3"}, {44, "10"}, {45, "20"}};
    Opened opened = open(file(blocks + section("ENTITIES", insert("B", placement))));
    const Layer& layer = opened.model->layers[0];
    ASSERT_EQ(layer.faceCount, 6);
    std::vector<std::pair<float, float>> starts;
    for (int i = 0; i < 6; ++i) starts.push_back({layer.facesBegin[i].vertices[0][0], layer.facesBegin[i].vertices[0][1]});
    std::sort(starts.begin(), starts.end());
    // Columns run along the rotated x axis (world +y), rows along the rotated y (world -x).
    std::vector<std::pair<float, float>> expected = {{-39, 1}, {-39, 11}, {-19, 1}, {-19, 11}, {1, 1}, {1, 11}};
    EXPECT_EQ(starts, expected);
}

TEST(OpenedInserts, BlocksThatContainThemselvesAreRefused) {
    struct Case {
        const char* name;
        std::string blocks;
        int faces;
        const char* note;
    } cases[] = {
        {"itself", block("A", {0, 0, 0}, face(TRIANGLE) + insert("A", at(1, 0, 0))), 1,
         "block \"A\" inserts itself; that insert is not drawn"},
        {"through another", block("A", {0, 0, 0}, face(TRIANGLE) + insert("B")) + block("B", {0, 0, 0}, face(TRIANGLE) + insert("a")),
         2, "block \"B\" inserts \"A\", which contains it; that insert is not drawn"},
    };
    for (const Case& c : cases) {
        Opened opened = open(file(section("BLOCKS", c.blocks) + section("ENTITIES", insert("A") + insert("A", at(5, 0, 0)))));
        EXPECT_EQ(opened.report().faces, 2 * c.faces) << c.name;
        if (*c.note) {
            EXPECT_TRUE(opened.hasNote(c.note)) << c.name;
        }
        EXPECT_EQ(opened.skipped("INSERT of a block containing it"), 1) << c.name;
    }
}

// Nesting deeper than any call stack could follow.
TEST(OpenedInserts, NestingToAnyDepth) {
    constexpr int DEPTH = 20000;
    std::string blocks;
    for (int i = 0; i < DEPTH; ++i) {
        std::string name = "B" + std::to_string(i);
        std::string inner = "B" + std::to_string(i + 1);
        blocks += block(name.c_str(), {0, 0, 0}, i + 1 < DEPTH ? insert(inner.c_str(), at(1, 0, 0)) : face(TRIANGLE));
    }
    Opened opened = open(file(section("BLOCKS", blocks) + section("ENTITIES", insert("B0"))));
    ASSERT_EQ(opened.report().faces, 1);
    EXPECT_EQ(opened.report().origin[0] + opened.model->layers[0].facesBegin[0].vertices[0][0], DEPTH - 1.0);
}

TEST(OpenedInserts, PlacementsBeyondTheLimitAreRefusedBeforeAnyWork) {
    std::string blocks = block("F", {0, 0, 0}, face(TRIANGLE)) +
                         block("G", {0, 0, 0}, insert("F", {{70, "32767"}, {71, "32767"}}));
    Opened opened = open(file(section("BLOCKS", blocks) +
                              section("ENTITIES", insert("G") + insert("G", {{70, "32767"}}) + insert("F", {{70, "3"}}))));
    EXPECT_EQ(opened.report().faces, 3);
    EXPECT_EQ(opened.skipped("INSERT beyond the face limit"), 2);
    std::string limit = std::to_string(PLACED_FACE_LIMIT);
    EXPECT_TRUE(opened.hasNote("an INSERT of block \"G\" would place more than " + limit + " faces, beyond the " + limit +
                               " that inserts may place in all; it is not shown"));
}

// A caller that must stay quick (the fuzzer) may lower the limit, never raise it.
TEST(OpenedInserts, ACallerMayLowerTheLimit) {
    const std::string blocks = block("F", {0, 0, 0}, face(TRIANGLE));
    const std::string model = file(section("BLOCKS", blocks) +
                                   section("ENTITIES", insert("F", {{70, "100"}}) + insert("F", {{70, "1000"}})));
    const struct {
        int64_t limit;
        int64_t faces, refused;
    } cases[] = {{0, 1100, 0}, {1000, 100, 1}, {100, 100, 1}, {99, 0, 2}, {PLACED_FACE_LIMIT * 2, 1100, 0}};
    for (const auto& c : cases) {
        Opened opened = open(model, c.limit);
        EXPECT_EQ(opened.report().faces, c.faces) << c.limit;
        EXPECT_EQ(opened.skipped("INSERT beyond the face limit"), c.refused) << c.limit;
    }
    EXPECT_TRUE(open(model, 99).hasNote("an INSERT of block \"F\" would place 100 faces, beyond the 99 that inserts "
                                        "may place in all; it is not shown"));
}

TEST(OpenedInserts, WhatNoInsertPlacesIsReported) {
    struct Case {
        const char* name;
        std::string file;
        int faces;
        std::map<std::string, int64_t> skipped;
        const char* note;
    } cases[] = {
        {"a block defined after its insert",
         file(section("ENTITIES", insert("Late")) + section("BLOCKS", block("Late", {0, 0, 0}, face(TRIANGLE)))), 1, {}, ""},
        {"an undefined block", entities(insert("Nowhere") + insert("Nowhere")), 0,
         {{"INSERT of an undefined block", 2}}, "2 INSERT of block \"Nowhere\" not shown (the file does not define it)"},
        {"blocks nothing places",
         file(section("BLOCKS", block("U", {0, 0, 0}, face(TRIANGLE) + face(TRIANGLE)) + block("V", {0, 0, 0}, face(TRIANGLE))) +
              section("ENTITIES", "")),
         0, {{"faces in blocks no insert places", 3}},
         ": no 3D faces found in model space; 3 sit in blocks that no insert places"},
        {"paper space", file(section("BLOCKS", block("*Paper_Space0", {0, 0, 0}, face(TRIANGLE)) + block("P", {0, 0, 0}, face(TRIANGLE))) +
                             section("ENTITIES", insert("P", {{67, "1"}}) + face(TRIANGLE, {{67, "1"}}))),
         0, {{"3DFACE in paper space", 2}, {"INSERT in paper space", 1}, {"faces in blocks no insert places", 1}}, ""},
        {"model space's own block", file(section("BLOCKS", block("*Model_Space", {0, 0, 0}, face(TRIANGLE)))), 1, {}, ""},
        {"entities outside any block",
         file(section("BLOCKS", face(TRIANGLE) + block("B", {0, 0, 0}, "") + face(TRIANGLE))), 0,
         {{"faces in blocks no insert places", 2}}, "(entities outside any block)"},
    };
    for (const Case& c : cases) {
        Opened opened = open(c.file);
        EXPECT_EQ(opened.report().faces, c.faces) << c.name;
        std::map<std::string, int64_t> skipped(opened.report().skipped.begin(), opened.report().skipped.end());
        EXPECT_EQ(skipped, c.skipped) << c.name;
        if (*c.note) {
            EXPECT_TRUE(opened.hasNote(c.note)) << c.name;
        }
    }
}

// ---- The file as a whole --------------------------------------------------------------------

TEST(OpenedReading, OtherEntitiesAreCountedWithTheirReason) {
    std::string content = text({{0, "3DSOLID"}, {8, "S"}, {1, "acis data"}, {0, "3DSOLID"}, {0, "HELIX"},
                                {10, "0"}, {0, "WEIRD"}, {0, "SEQEND"}});
    Opened opened = open(entities(content + face(TRIANGLE)));
    EXPECT_EQ(opened.report().faces, 1);
    EXPECT_EQ(opened.skipped("3DSOLID"), 2);
    EXPECT_EQ(opened.skipped("HELIX"), 1);
    EXPECT_EQ(opened.skipped("WEIRD"), 1);
    EXPECT_EQ(opened.skipped("SEQEND"), 0);
    EXPECT_TRUE(opened.hasNote("2 3DSOLID not shown (ACIS bodies are not read)"));
    EXPECT_TRUE(opened.hasNote("1 WEIRD not shown (not read)"));
}

// A thousand of anything the report names one by one makes a few dozen notes, counted whole.
TEST(OpenedReading, NotesStayFewWhateverTheFileHolds) {
    std::string types, undefined, selfInserts, tooMany;
    for (int i = 0; i < 1000; ++i) {
        std::string n = std::to_string(i);
        types += text({{0, "TYPE" + n}});
        undefined += insert(("Missing" + n).c_str());
        selfInserts += block(("S" + n).c_str(), {0, 0, 0}, face(TRIANGLE) + insert(("S" + n).c_str()));
        tooMany += insert("Big");
    }
    struct Case {
        const char* name;
        std::string file;
        const char* counted;  // null: everything skipped
        int64_t count;
    } cases[] = {
        {"entity types", entities(types), nullptr, 1000},
        {"undefined blocks", entities(undefined), "INSERT of an undefined block", 1000},
        {"self-inserts (two of them placed)",
         file(section("BLOCKS", selfInserts) + section("ENTITIES", insert("S0") + insert("S999"))),
         "INSERT of a block containing it", 2},
        {"inserts beyond the limit",
         file(section("BLOCKS", block("F", {0, 0, 0}, face(TRIANGLE)) + block("Big", {0, 0, 0}, insert("F", {{70, "32767"}, {71, "32767"}}))) +
              section("ENTITIES", tooMany)),
         "INSERT beyond the face limit", 1000},
    };
    for (const Case& c : cases) {
        Opened opened = open(c.file);
        EXPECT_LE(opened.report().notes.size(), 70u) << c.name;
        int64_t counted = 0;
        for (const auto& [what, count] : opened.report().skipped) counted += count;
        EXPECT_EQ(c.counted ? opened.skipped(c.counted) : counted, c.count) << c.name;
    }
}

// Names longer than the reader keeps stay apart: two that begin alike are two layers, each
// the same layer wherever it is named (the table's colour reaches its faces), and a note says so.
TEST(OpenedReading, LongLayerNamesAreNeverMerged) {
    for (size_t length : {size_t(5000), size_t(300000)}) {  // within the buffer, and past it
        const std::string common(4096, 'n');
        const std::string a = common + std::string(length - 4096, 'a');
        const std::string b = common + std::string(length - 4096, 'b');
        const std::string exact(4096, 'e');
        Opened opened = open(file(layerTable({{{2, a}, {62, "1"}}}) +
                                  section("ENTITIES", face(TRIANGLE, {{8, a}}) + face(TRIANGLE, {{8, b}}) +
                                                          face(TRIANGLE, {{8, a}}) + face(TRIANGLE, {{8, exact}}))));
        std::map<std::string, long> layers;
        for (const Layer& layer : opened.model->layers)
            if (layer.faceCount > 0) layers[layer.fullName] = layer.faceCount;
        ASSERT_EQ(layers.size(), 3u) << length;
        EXPECT_EQ(layers[exact], 1) << "a name of the limit's length is kept whole";
        std::vector<long> counts;
        for (const auto& [name, faces] : layers) {
            if (name == exact) continue;
            EXPECT_EQ(name.size(), 4096u + 17u) << length;
            EXPECT_EQ(name.compare(0, 4096, common), 0) << length;
            counts.push_back(faces);
        }
        EXPECT_EQ(std::count(counts.begin(), counts.end(), 2), 1) << "a's faces together";
        for (const Layer& layer : opened.model->layers)
            if (layer.faceCount == 2) {
                EXPECT_EQ(colourOf(layer, 0), Colour({255, 0, 0})) << "the table's colour";
            }
        EXPECT_TRUE(opened.hasNote("2 layer names longer than 4096 bytes are kept as their first bytes and a mark of "
                                   "the rest (~ and 16 hex digits)"))
            << length;
    }
}

TEST(OpenedReading, FaultsAndOddFiles) {
    struct Case {
        const char* name;
        std::string file;
        int faces;
        const char* error;  // the end of report.error; "" when the file was read
        const char* note;
    } cases[] = {
        {"no faces", entities(text({{0, "HELIX"}})), 0, "", ": no 3D faces found"},
        {"ends before EOF", section("ENTITIES", face(TRIANGLE)), 1, "", "the file ends before its EOF line"},
        // An entity ends where the next begins: one the file's end cuts off is not shown half.
        {"ends inside an entity", text({{0, "SECTION"}, {2, "ENTITIES"}}) + face(TRIANGLE), 0, "",
         "1 3DFACE cut off by the end of the file not shown (the file ends inside it)"},
        {"ends inside a face's corners",
         text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "3DFACE"}, {8, "L"}, {10, "100"}, {20, "100"}, {30, "100"}, {11, "101"}}),
         0, "", "1 3DFACE cut off by the end of the file not shown (the file ends inside it)"},
        {"ends inside an insert",
         section("BLOCKS", block("B", {0, 0, 0}, face(TRIANGLE))) + text({{0, "SECTION"}, {2, "ENTITIES"}}) +
             face(TRIANGLE) + insert("B"),
         1, "", "1 INSERT cut off by the end of the file not shown (the file ends inside it)"},
        {"empty", "", 0, ": the file is empty", ""},
        {"ends inside a line", text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"}}),
         0, "", "1 LINE cut off by the end of the file not shown (the file ends inside it)"},
        {"a broken group code", entities(face(TRIANGLE) + "x\n1\n"), 0, ": line 25: not a group code", ""},
        {"a coordinate out of range", entities(face({0, 0, 0, 1, 0, 0, 1, 1, 0}) + text({{0, "3DFACE"}, {10, "1e999"}})),
         1, "", "1 faces with a coordinate out of range not shown (not finite numbers)"},
        // Lines 1 to 6 are the section's start and the face's; its first coordinate is line 8.
        {"a coordinate that is no number", entities(text({{0, "3DFACE"}, {10, "abc"}, {11, "1"}, {12, "1"}, {22, "1"}})),
         1, "", "line 8: \"abc\" is not a number (read as 0 or as far as it is one)"},
        {"several that are no numbers",
         entities(text({{0, "3DFACE"}, {10, "1,5"}, {20, ""}, {11, "1"}, {12, "1"}, {22, "1.5x"}})), 1, "",
         "3 values are not numbers (read as 0 or as far as they are), the first \"1,5\" on line 8"},
        {"a comment first, sections in any order",
         text({{999, "exported"}}) + file(section("ENTITIES", face(TRIANGLE, {{8, "L"}})) + layerTable({{{2, "L"}, {62, "1"}}})),
         1, "", ""},
        {"a section without its end", text({{0, "SECTION"}, {2, "HEADER"}, {9, "$X"}, {1, "y"}}) + entities(face(TRIANGLE)),
         1, "", ""},
    };
    for (const Case& c : cases) {
        Opened opened = open(c.file);
        EXPECT_EQ(opened.report().faces, c.faces) << c.name;
        if (std::string(c.name).rfind("ends inside", 0) == 0) {
            EXPECT_EQ(opened.report().segments, 0) << c.name << ": nothing of it is kept";
        }
        const std::string& error = opened.report().error;
        std::string wanted = c.error;
        EXPECT_TRUE(error.size() >= wanted.size() && error.compare(error.size() - wanted.size(), wanted.size(), wanted) == 0)
            << c.name << ": " << error;
        if (*c.note) {
            EXPECT_TRUE(opened.hasNote(c.note)) << c.name;
        }
    }
}

// A reading with a progress counts its faces in steps while it runs and reads them all; one
// told to stop gives up with that reason, on one thread and on several (and is not read again
// on one thread after the threads gave up).
struct ProgressRow {
    const char* name;
    int threads;
    bool stop;
};

class ReadProgressTest : public testing::TestWithParam<ProgressRow> {};

TEST_P(ReadProgressTest, CountsInStepsOrStops) {
    constexpr int FACES = 20000;
    constexpr int64_t STEP = 4096;
    const std::string one = face({0, 0, 0, 1, 0, 0, 1, 1, 0});
    std::string content;
    for (int i = 0; i < FACES; ++i) content += one;
    const std::string bytes = entities(content);
    TempFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()), ".dxf");
    ReadProgress progress;
    progress.stop = GetParam().stop;
    OpenRequest request;
    request.path = file.path();
    request.withTexturePass = false;
    request.threads = GetParam().threads;
    request.threadedFrom = 0;
    request.progress = &progress;
    DxfModel model(request);
    const int64_t told = progress.faces.load();
    if (GetParam().stop) {
        EXPECT_EQ(model.report.error, "Cannot read " + std::string(file.path()) + ": " + READING_STOPPED);
        EXPECT_LE(told, STEP * GetParam().threads);
        return;
    }
    EXPECT_EQ(model.report.error, "");
    EXPECT_EQ(model.report.faces, FACES);
    EXPECT_GT(told, 0);
    EXPECT_EQ(told % STEP, 0);
    EXPECT_GT(told, FACES - STEP * GetParam().threads);
    EXPECT_EQ(model.progress, nullptr);  // the request's progress is not kept past the reading
}

INSTANTIATE_TEST_SUITE_P(Readings, ReadProgressTest,
                         testing::Values(ProgressRow{"oneThread", 1, false}, ProgressRow{"fourThreads", 4, false},
                                         ProgressRow{"oneThreadStopped", 1, true},
                                         ProgressRow{"fourThreadsStopped", 4, true}),
                         [](const testing::TestParamInfo<ProgressRow>& info) { return std::string(info.param.name); });

}  // namespace
