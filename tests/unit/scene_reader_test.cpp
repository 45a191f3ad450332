/*
 * Checks how a DXF text becomes layer slots filled with faces, and which message boxes and error
 * flag a bad text gives. Most tests build a text from START, face() and END, pass it to readDxf,
 * and compare the boxes, the flag and the model in the Reading they get back. The SceneReaderSteps
 * tests drive a SceneReader directly, and the corpus tests compare real files with a second,
 * simpler parser written here. The tests share the global sceneError and the fake platform's
 * recorded boxes, so both have to be put in a known state before a reading starts, and the flag is
 * cleared again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "model/dxf_model.h"
#include "dxf/scene/line_source.h"
#include "dxf/scene/scene_reader.h"
#include "render/shown_model.h"
#include "state/flags.h"
#include "test_open_files.h"
#include "test_temp_folder.h"
#include "test_corpus.h"

namespace {

using Corners = std::vector<float>;  // x1 y1 z1 ... x4 y4 z4

// The defaulted comparison lets a test compare a whole vector of boxes at once, so a missing,
// extra or misplaced box fails just as a wrong text does.
struct Box {
    std::string text;
    std::string caption;
    bool operator==(const Box&) const = default;
};
// GoogleTest prints a Box through this operator when a comparison fails. It is found by
// argument-dependent lookup, so it has to stay in the same namespace as Box.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << '"' << box.text << "\" / \"" << box.caption << '"';
}

// The model pointer leads into the object that shown owns. That object is on the heap, so
// returning or moving a Reading leaves the pointer valid, but it must not be used once shown is
// gone.
struct Reading {
    std::unique_ptr<ShownModel> shown;  // read as the viewer makes its scene
    DxfModel* model = nullptr;          // what it read
    std::vector<Box> boxes;
    bool sceneError = false;
};

// Reads bytes as data/1.dxf in a fresh folder, with the texture pass (its boxes show whether it
// ran: layer names without a dot cannot be textured and get "Nenajdena textura").
Reading readDxf(const std::string& bytes, bool errorBefore = false, bool texturePass = true) {
    TempFolder folder;
    folder.write("data/1.dxf", bytes);
    fake::reset();
    // The flag is global and the reading looks at it, so it has to be set before the ShownModel is
    // built, since the constructor does the reading.
    sceneError = errorBefore;
    Reading reading;
    // Counted after the input file has been written and just before the reading, so a difference
    // afterwards can only come from the reading itself.
    int descriptorsBefore = openDescriptorCount();
    reading.shown = std::make_unique<ShownModel>("data/1.dxf", texturePass);
    reading.model = &reading.shown->model;
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);  // the file closed on every path
    // The result is copied out before the flag is cleared; otherwise an expected failure here
    // would make the next reading stop before it starts.
    reading.sceneError = sceneError;
    sceneError = false;
    for (const fake::RecordedBox& box : fake::state().boxes) {
        // Checked here for every reading, so the tests themselves need to compare only text and
        // caption.
        EXPECT_EQ(box.buttons, platform::Buttons::ok);
        EXPECT_EQ(box.icon, platform::Icon::none);
        EXPECT_EQ(box.owner, platform::Owner::none);
        reading.boxes.push_back({box.text, box.caption});
    }
    return reading;
}

// A stream prints six significant digits by default, so 1234567 would come out as 1.23457e+06. The
// corners given to face() are small whole numbers, which survive the trip exactly.
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A 3DFACE in the usual group order; layer null: no group 8.
std::string face(const char* layer, const Corners& c) {
    std::string text = "  0\n3DFACE\n";
    if (layer) text += "  8\n" + std::string(layer) + "\n";
    // The units digit of a code is the corner and the tens digit the axis, in the same order as
    // Corners. Index 4, for example, is code 21: the y of the second corner, which is c[4].
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    for (int i = 0; i < 12; ++i) text += " " + std::string(codes[i]) + "\n" + number(c[i]) + "\n";
    return text;
}

const std::string START = "  0\nSECTION\n  2\nENTITIES\n";
const std::string END = "  0\nENDSEC\n  0\nEOF\n";
const Corners SQUARE = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// The fourth corner repeats the third, which is how a 3DFACE holds a triangle. The z of 5 makes a
// lost or swapped third coordinate show, which SQUARE with its zeros would hide.
const Corners TRIANGLE = {2, 0, 5, 3, 0, 5, 3, 4, 5, 3, 4, 5};

// Flattens the four corners into x y z order, the layout of Corners, so that a stored face can be
// compared with its source in one step.
Corners cornersOf(const Face& f) {
    Corners c;
    for (const auto& v : f.vertices) c.insert(c.end(), v, v + 3);
    return c;
}

const Box PREMATURE = {"Predcasny koniec suboru.", "Chyba"};
const Box BAD_START = {"Chybny zaciatok suboru", "Chyba"};
const Box NO_SLOT = {"Nie je miesto pre dalsie levely", "ERROR"};
// The caption carries the layer's name, so a list of these boxes also shows which layers the
// texture pass reached and in what order.
Box noTexture(const char* name) { return {"Nenajdena textura", name}; }

struct StartCase {
    const char* name;
    // A std::string and not a plain pointer, because one case holds zero bytes, which would end a
    // C string early.
    std::string bytes;
    std::vector<Box> boxes;
    bool sceneError;
};

class DxfStart : public testing::TestWithParam<StartCase> {};

TEST_P(DxfStart, AcceptsOrRejects) {
    const StartCase& c = GetParam();
    Reading r = readDxf(c.bytes);
    EXPECT_EQ(r.boxes, c.boxes);
    EXPECT_EQ(r.sceneError, c.sceneError);
}

// A start is accepted when the first line reads as 0 and the second is SECTION. Text without a
// number counts as 0. Spaces and one carriage return before the line feed are dropped, but a tab
// or a second carriage return stays and spoils the match. The first read takes at most nine
// characters, so 000000000SECTION gives 0 and then SECTION. A text that ends before both lines are
// read gives the box for a premature end instead of the one for a bad start. The binary case
// passes its length to keep the zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfStart,
    testing::Values(
        StartCase{"Minimal", "0\nSECTION\n0\nEOF\n", {}, false},
        StartCase{"BlanksAround", "   0\n  SECTION  \n0\nEOF\n", {}, false},
        StartCase{"NoNumberIsZero", "abc\nSECTION\n0\nEOF\n", {}, false},
        StartCase{"CrLf", "0\r\nSECTION\r\n0\r\nEOF\r\n", {}, false},
        StartCase{"LongFirstLineSplitsIntoSecond", "000000000SECTION\n0\nEOF\n", {}, false},
        StartCase{"LowerCaseSection", "0\nsection\n0\nEOF\n", {BAD_START}, true},
        StartCase{"FirstNotZero", "999\nSECTION\n0\nEOF\n", {BAD_START}, true},
        StartCase{"LoneCarriageReturnStays", "0\nSECTION\r\r\n0\nEOF\n", {BAD_START}, true},
        StartCase{"TabKept", "0\n\tSECTION\n0\nEOF\n", {BAD_START}, true},
        StartCase{"Empty", "", {PREMATURE}, true},
        StartCase{"OnlyFirstLine", "0\n", {PREMATURE}, true},
        StartCase{"BinaryDxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\2SECTION", 29),
                  {BAD_START}, true}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A file that cannot be opened is reported through the flag alone. The model is built directly
// here, without readDxf, because there is no file to write first.
TEST(DxfReader, MissingFileSetsErrorWithoutBox) {
    TempFolder folder;
    fake::reset();
    sceneError = false;
    DxfModel model("data/1.dxf");
    EXPECT_TRUE(sceneError);
    EXPECT_TRUE(fake::state().boxes.empty());
    sceneError = false;
}

// The text is a good one, so the empty layer shows that the flag set beforehand stopped the
// reading. The flag stays set and no box is added for an error reported elsewhere.
TEST(DxfReader, ErrorSetBeforeStartStopsSilently) {
    Reading r = readDxf(START + face("wall", SQUARE) + END, true);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(r.sceneError);
    EXPECT_EQ(r.model->layers[0].faceCount, 0);
}

// Every row of the failure table, with the exact boxes in order and whether the texture pass ran.
struct FailureCase {
    const char* name;
    std::string bytes;
    std::vector<Box> boxes;
    bool sceneError;
    int wallFaces;  // faces stored in slot 0 ("wall")
};

class DxfFailure : public testing::TestWithParam<FailureCase> {};

// The count in slot 0 shows that faces finished before the failure are kept, while the one being
// read when the text ended is not stored.
TEST_P(DxfFailure, ShowsItsBoxesAndSetsTheFlag) {
    const FailureCase& c = GetParam();
    Reading r = readDxf(c.bytes);
    EXPECT_EQ(r.boxes, c.boxes);
    EXPECT_EQ(r.sceneError, c.sceneError);
    EXPECT_EQ(r.model->layers[0].faceCount, c.wallFaces);
}

const std::string WALL = START + face("wall", SQUARE);
// What matters is where the text ends. Between entities, the error box is followed by the texture
// pass, so its box for "wall" comes second. Inside a face, the error box stands alone. In
// EndsInsideReread, code 30 comes where 20 is usual, so the text runs out while the face is being
// read by its group codes. The count is 1 in each row because WALL holds one finished face.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfFailure,
    testing::Values(
        FailureCase{"EofRunsTexturePass", WALL + END, {noTexture("wall")}, false, 1},
        FailureCase{"EndsWhileScanning", WALL + "  0\nENDSEC\n", {PREMATURE, noTexture("wall")}, true, 1},
        FailureCase{"EndsAfterLastFace", WALL, {PREMATURE, noTexture("wall")}, true, 1},
        FailureCase{"EndsInsideCoordinates", WALL + "  0\n3DFACE\n  8\nwall\n 10\n1\n 20\n", {PREMATURE}, true, 1},
        FailureCase{"EndsBeforeName", WALL + "  0\n3DFACE\n  8\n", {PREMATURE}, true, 1},
        FailureCase{"EndsBeforeTen", WALL + "  0\n3DFACE\n  8\nwall\n 62\n", {PREMATURE}, true, 1},
        FailureCase{"EndsInsideReread", WALL + "  0\n3DFACE\n  8\nwall\n 10\n1\n 30\n2\n", {PREMATURE}, true, 1}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(DxfReader, NoSlotLeftForANewName) {
    std::string bytes = START;
    for (int i = 0; i < LAYER_COUNT; ++i) bytes += face(("L" + std::to_string(i)).c_str(), SQUARE);
    // With the slots full, a known name still finds its place, so L7 goes from one face to two.
    // The new name then stops the reading, and the L8 face behind it is never reached, which is
    // why that layer stays at one.
    bytes += face("L7", TRIANGLE) + face("one-too-many", SQUARE) + face("L8", SQUARE) + END;
    Reading r = readDxf(bytes);
    EXPECT_EQ(r.boxes, std::vector<Box>{NO_SLOT});  // and no texture pass
    EXPECT_TRUE(r.sceneError);
    EXPECT_EQ(r.model->layers[7].faceCount, 2);
    EXPECT_EQ(r.model->layers[8].faceCount, 1);
}

// A face without a layer name needs a slot of its own like any new name, so it fails in the same
// way when the table is full.
TEST(DxfReader, NoSlotLeftForAnUnnamedFace) {
    std::string bytes = START;
    for (int i = 0; i < LAYER_COUNT; ++i) bytes += face(("L" + std::to_string(i)).c_str(), SQUARE);
    Reading r = readDxf(bytes + face(nullptr, SQUARE) + END);
    EXPECT_EQ(r.boxes, std::vector<Box>{NO_SLOT});
    EXPECT_TRUE(r.sceneError);
}

TEST(DxfReader, FilesFacesUnderTheirLayers) {
    // Spaces are dropped from names, so "Wall 1" and "Wall1" share slot 1, while "wall1" differs
    // in case and gets slot 2. The two unnamed faces share slot 0 although named ones come between
    // them.
    Reading r = readDxf(START + face(nullptr, SQUARE) + face("Wall 1", TRIANGLE) + face("Wall1", SQUARE) +
                        face("wall1", SQUARE) + face(nullptr, TRIANGLE) + END);
    const auto& layers = r.model->layers;
    // Two boxes for three used slots: the texture pass says nothing about the unnamed one.
    EXPECT_EQ(r.boxes, (std::vector<Box>{noTexture("Wall1"), noTexture("wall1")}));
    EXPECT_FALSE(r.sceneError);
    EXPECT_STREQ(layers[0].name, "");
    EXPECT_EQ(layers[0].faceCount, 2);
    EXPECT_FALSE(r.shown->reportedTextured(0));
    EXPECT_EQ(r.shown->surfaceOf(0).colour[0], 0.0f);  // the unnamed slot keeps its colour
    EXPECT_STREQ(layers[1].name, "Wall1");
    EXPECT_EQ(layers[1].faceCount, 2);
    EXPECT_EQ(r.shown->surfaceOf(1).colour[0], 1.0f);  // untextured after the pass: white
    EXPECT_EQ(layers[2].faceCount, 1);
    // Within a slot, faces keep their file order, whatever was read in between.
    EXPECT_EQ(cornersOf(layers[0].facesBegin[0]), SQUARE);
    EXPECT_EQ(cornersOf(layers[0].facesBegin[1]), TRIANGLE);
    EXPECT_EQ(cornersOf(layers[1].facesBegin[0]), TRIANGLE);
}

TEST(DxfReader, LinesAreComparedWhole) {
    // Lines are matched one at a time, without regard to whether they are codes or values, so EOF
    // as the value of group 1 ends the data before the face. Lines are cut into pieces of 99
    // characters, so after 99 x's the rest of that line is the piece EOF and ends the data too. A
    // tab is kept and prevents the match; the space in "3D FACE" is dropped and does not.
    struct Case {
        const char* name;
        std::string middle;
        int faces;
    } cases[] = {
        {"TextInsideBlock", "  0\nBLOCK\n" + face("b", SQUARE) + "  0\nENDBLK\n", 1},
        {"SpacesInsideWord", "  0\n3D FACE\n  8\nb\n 10\n0\n 20\n0\n 30\n0\n 11\n0\n 21\n0\n 31\n0\n"
                             " 12\n0\n 22\n0\n 32\n0\n 13\n0\n 23\n0\n 33\n0\n", 1},
        {"EofAsAValueEndsData", "  1\nEOF\n" + face("b", SQUARE), 0},
        {"EofInALongLine", std::string(99, 'x') + "EOF\n" + face("b", SQUARE), 0},
        {"TabbedEofIsNotEof", "  1\n\tEOF\n" + face("b", SQUARE), 1},
        {"LowerCaseFaceIgnored", "  0\n3dface\n  8\nb\n", 0},
    };
    for (const Case& c : cases) {
        Reading r = readDxf(START + c.middle + END, false, false);
        EXPECT_TRUE(r.boxes.empty()) << c.name;
        EXPECT_EQ(r.model->layers[0].faceCount, c.faces) << c.name;
    }
}

TEST(DxfReader, NormalsOfCornersOneToThree) {
    // The normal is the cross product of corner 2 minus corner 1 and corner 3 minus corner 1,
    // divided by its length. In the third case (0,0,5) x (0,3,5) is (-15,0,0), which becomes
    // (-1,0,0). When the corners coincide or lie on one line the length is 0, and the result has
    // to be a zero vector, not the NaN that the division would give.
    struct Case {
        Corners corners;
        float normal[3];
    } cases[] = {
        {SQUARE, {0, 0, 1}},
        {{0, 0, 0, 1, 1, 0, 1, 0, 0, 9, 9, 9}, {0, 0, -1}},  // clockwise, corner 4 ignored
        {{0, 0, 0, 0, 0, 5, 0, 3, 5, 0, 3, 0}, {-1, 0, 0}},  // not unit length before dividing
        {{1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6}, {0, 0, 0}},   // corners coincide
        {{0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0}, {0, 0, 0}},   // on one line
    };
    for (const Case& c : cases) {
        Reading r = readDxf(START + face(nullptr, c.corners) + END);
        ASSERT_EQ(r.model->layers[0].faceCount, 1);
        const Face& f = r.model->layers[0].facesBegin[0];
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(f.normal[i], c.normal[i]) << i;
    }
}

// Faces whose groups are not in the usual order are read by their group codes; the faces after
// them are not disturbed.
TEST(DxfReader, GroupsInAnyOrder) {
    // Corners are placed by code, not by position, and a missing coordinate is 0. If corner 4 is
    // missing altogether, it takes the values of corner 3, so TRIANGLE comes out the same.
    // LayerNamedTen has a name line that looks like the code 10 and must still be taken as the
    // name. LongCoordinateLine has a value too long for one read, and its remainder must not be
    // mistaken for a code.
    struct Case {
        const char* name;
        std::string entity;
        Corners corners;
        const char* layer;
    } cases[] = {
        {"Reversed",
         "  0\n3DFACE\n  8\nwall\n 70\n0\n 13\n0\n 23\n1\n 33\n0\n 12\n1\n 22\n1\n 32\n0\n"
         " 11\n1\n 21\n0\n 31\n0\n 10\n0\n 20\n0\n 30\n0\n",
         SQUARE, "wall"},
        {"ExtraGroupBetween",
         "  0\n3DFACE\n  8\nwall\n 10\n2\n 20\n0\n 30\n5\n 62\n7\n 11\n3\n 21\n0\n 31\n5\n"
         " 12\n3\n 22\n4\n 32\n5\n 13\n3\n 23\n4\n 33\n5\n",
         TRIANGLE, "wall"},
        {"MissingCornerFour",
         "  0\n3DFACE\n  8\nwall\n 10\n2\n 20\n0\n 30\n5\n 11\n3\n 21\n0\n 31\n5\n"
         " 12\n3\n 22\n4\n 32\n5\n",
         TRIANGLE, "wall"},
        {"MissingCoordinatesAreZero", "  0\n3DFACE\n  8\nwall\n 10\n1\n 21\n1\n 12\n1\n 13\n1\n",
         {1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0}, "wall"},
        {"LayerNamedTen", "  0\n3DFACE\n  8\n10\n 10\n2\n 20\n0\n 30\n5\n 11\n3\n 21\n0\n 31\n5\n"
                          " 12\n3\n 22\n4\n 32\n5\n 13\n3\n 23\n4\n 33\n5\n",
         TRIANGLE, "10"},
        {"HandleReadsTen", "  0\n3DFACE\n  5\n10\n  8\nwall\n 10\n2\n 20\n0\n 30\n5\n 11\n3\n 21\n0\n"
                           " 31\n5\n 12\n3\n 22\n4\n 32\n5\n 13\n3\n 23\n4\n 33\n5\n",
         TRIANGLE, nullptr},
        {"LongCoordinateLine", "  0\n3DFACE\n  8\nwall\n 10\n2.000000000000000000000000000000001\n"
                               " 20\n0\n 30\n5\n 11\n3\n 21\n0\n 31\n5\n"
                               " 12\n3\n 22\n4\n 32\n5\n 13\n3\n 23\n4\n 33\n5\n",
         TRIANGLE, "wall"},
        {"CrLfAndPaddedCodes", "  0\r\n3DFACE\r\n  8\r\nwall\r\n 10\r\n2\r\n 20\r\n0\r\n 30\r\n5\r\n"
                               " 62\r\n1\r\n 11\r\n3\r\n 21\r\n0\r\n 31\r\n5\r\n 12\r\n3\r\n 22\r\n4\r\n"
                               " 32\r\n5\r\n 13\r\n3\r\n 23\r\n4\r\n 33\r\n5\r\n",
         TRIANGLE, "wall"},
    };
    for (const Case& c : cases) {
        // The ordinary face behind each odd one shows that reading by groups stops at the end of
        // its entity and does not swallow or shift what follows.
        Reading r = readDxf(START + c.entity + face("next", TRIANGLE) + END, false, false);
        EXPECT_TRUE(r.boxes.empty()) << c.name;
        EXPECT_FALSE(r.sceneError) << c.name;
        // The handle "10" is taken for the coordinates' code: the face has no layer name.
        int slot = c.layer ? r.model->findLayer(c.layer) : r.model->unnamedLayer();
        // An assertion that stops the test, since the slot is used as an index on the next line.
        ASSERT_NE(slot, NO_LAYER) << c.name;
        ASSERT_GE(r.model->layers[slot].faceCount, 1) << c.name;
        EXPECT_EQ(cornersOf(r.model->layers[slot].facesBegin[0]), c.corners) << c.name;
        int next = r.model->findLayer("next");
        ASSERT_NE(next, NO_LAYER) << c.name;
        ASSERT_EQ(r.model->layers[next].faceCount, 1) << c.name;
        EXPECT_EQ(cornersOf(r.model->layers[next].facesBegin[0]), TRIANGLE) << c.name;
    }
}

// A search for the coordinates that runs far past its own entity is not repeated for each face
// inside the stretch it read: the results are those of reading each face on its own.
TEST(DxfReader, FacesInsideAStretchAlreadySearched) {
    // Large enough for repeated searching to be felt: if each face searched on to the end by
    // itself, the first would pass about 40,000 lines and the average one 20,000, some 400 million
    // in all.
    const int n = 20000;
    std::string bytes = START + "  0\n3DFACE\n  8\nL\n";
    for (int i = 0; i < n; ++i) bytes += "  0\n3DFACE\n";
    bytes += "  8\nM\n 10\n1\nx\n  0\nEOF\n";
    Reading r = readDxf(bytes, false, false);
    EXPECT_TRUE(r.boxes.empty());
    int l = r.model->findLayer("L"), m = r.model->findLayer("M");
    ASSERT_NE(l, NO_LAYER);
    ASSERT_NE(m, NO_LAYER);
    EXPECT_EQ(r.model->layers[l].faceCount, 1);
    ASSERT_EQ(r.model->layers[m].faceCount, n);
    // The "10" stands after the last 3DFACE line and so belongs to that face alone. The first face
    // took its layer name M from beyond its own entity, but its coordinates must stay 0.
    EXPECT_EQ(r.model->layers[m].facesBegin[0].vertices[0][0], 0.0f);
    EXPECT_EQ(r.model->layers[m].facesBegin[n - 1].vertices[0][0], 1.0f);  // its own "10"
}

// The reader takes usual lines straight from its buffer when enough of them is there and line by
// line otherwise: a face (and a split value line) straddling the end of the buffer at every
// offset reads the same, with LF and with CR LF.
TEST(DxfReader, FacesAcrossTheBufferEnd) {
    // The widths and forms differ on purpose (sign, exponent, no digit before or after the point,
    // 20 digits), so the buffer end cuts through many kinds of text as the face is moved along.
    const std::string values[12] = {"-12.345678", "0.5", "7", "123456789.125", "-0.000001", "1e3",
                                    "98765.4321", "-3.", ".25", "12345678901234567890", "42.0",
                                    "-6.5"};
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    Corners expected;
    for (const std::string& v : values) expected.push_back(std::strtof(v.c_str(), nullptr));
    for (const char* eol : {"\n", "\r\n"}) {
        // The layer is named 0, so its name line looks like the code that begins an entity. A
        // reader that lost its place by one line would be likely to show it here.
        std::string faceText = std::string("  0") + eol + "3DFACE" + eol + "  8" + eol + "0" + eol;
        for (int i = 0; i < 12; ++i) faceText += std::string(" ") + codes[i] + eol + values[i] + eol;
        // A face without a layer whose first value is split, read again by its groups.
        std::string tooLong = std::string(" 10") + eol + std::string(40, '1') + eol;
        // At shift 0 the first face begins right at the buffer end; at faceText.size() it ends
        // there. The 40 further steps move the end into the next entity: with LF its lines up to
        // the value take 15 bytes, so the cut also falls among the first ones of the 40-digit
        // value.
        for (size_t shift = 0; shift < faceText.size() + 40; ++shift) {
            std::string bytes = std::string("  0") + eol + "SECTION" + eol;
            std::string filler = std::string("999") + eol + std::string(90, 'x') + eol;
            size_t start = LineSource::BUFFER_SIZE - shift;  // where the first face begins
            while (bytes.size() + 2 * filler.size() < start) bytes += filler;
            bytes += std::string(start - bytes.size() - std::strlen(eol), 'y') + eol;
            bytes += faceText + std::string("  0") + eol + "3DFACE" + eol + tooLong;
            bytes += faceText + std::string("  0") + eol + "EOF" + eol;
            Reading r = readDxf(bytes, false, false);
            ASSERT_TRUE(r.boxes.empty()) << shift;
            int slot = r.model->findLayer("0");
            ASSERT_NE(slot, NO_LAYER);
            const Layer& layer = r.model->layers[slot];
            // Two and not three, because the face between them has no layer and goes to another
            // slot.
            ASSERT_EQ(layer.faceCount, 2) << shift;
            ASSERT_EQ(cornersOf(layer.facesBegin[0]), expected) << shift << eol;
            ASSERT_EQ(cornersOf(layer.facesBegin[1]), expected) << shift << eol;
        }
    }
}

// The reading steps one by one: how much of a line each takes, what it makes of it, and that a
// failed read reports once and closes the file.
TEST(SceneReaderSteps, EachTakesItsPieceOfALine) {
    TempFolder folder;
    folder.write("data/1.dxf", "  -7xyz\nA B\tC\r\n" + std::string(120, 'x') + "\n1.5e3\r\n" +
                                   "123456789012345678901234567890\n  8\n");
    fake::reset();
    sceneError = false;
    // The file does not exist, so this constructor sets sceneError; the flag has to be cleared
    // before the reader is tried.
    DxfModel table("data/none.dxf");  // an empty 150-slot table
    sceneError = false;
    enum Kind { integer, line, real };
    struct Step {
        Kind kind;
        bool read;
        std::string line;  // what line() holds afterwards
        float value;       // firstGroupCode() or the value read
    } steps[] = {
        {integer, true, "", -7},
        {line, true, "AB\tC", 0},
        {line, true, std::string(99, 'x'), 0},  // a longer line is read in pieces
        {line, true, std::string(21, 'x'), 0},
        {real, true, std::string(21, 'x'), 1500},
        {real, true, std::string(21, 'x'), 1.23456789012345678901234567e28f},  // 29 characters
        {line, true, "0", 0},                   // the rest of that line
        {line, true, "8", 0},
        {line, false, "8", 0},
    };
    SceneReader reader(table);
    ASSERT_TRUE(reader.open("data/1.dxf"));
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        float value = -1;
        bool read = s.kind == integer ? reader.readInteger()
                    : s.kind == line  ? reader.readLine()
                                      : reader.readFloat(value);
        EXPECT_EQ(read, s.read);
        EXPECT_EQ(std::string(reader.line()), s.line);
        if (s.kind == integer) {
            EXPECT_EQ(reader.firstGroupCode(), static_cast<int32_t>(s.value));
        } else if (s.kind == real) {
            EXPECT_EQ(value, s.value);
        }
        // The file stays open as long as reads succeed and is closed by the first that fails, so
        // the expected value is the same as for the read.
        EXPECT_EQ(reader.fileOpen(), s.read);
    }
    ASSERT_EQ(fake::state().boxes.size(), 1u);
    EXPECT_EQ(fake::state().boxes[0].text, PREMATURE.text);
    EXPECT_TRUE(sceneError);
    sceneError = false;
}

// The reader itself closes the file on every way out, before the model's texture pass.
TEST(SceneReaderSteps, ReadingClosesTheFileOnEveryPath) {
    std::string noSlot = START;
    // The loop runs up to and including LAYER_COUNT, which gives one name more than there are
    // slots.
    for (int i = 0; i <= LAYER_COUNT; ++i) noSlot += face(("L" + std::to_string(i)).c_str(), SQUARE);
    struct Case {
        const char* name;
        std::string bytes;
        bool errorBefore;
        // The value read() returns. It is not the same as success: a text ending between entities
        // is an error and still returns true, while one ending inside a face returns false.
        bool texturePassDue;
    } cases[] = {
        {"Eof", WALL + END, false, true},
        {"EndsWhileScanning", WALL, false, true},
        {"EndsInsideAFace", WALL + "  0\n3DFACE\n  8\nwall\n 10\n1\n", false, false},
        {"BadStart", "1\nSECTION\n", false, false},
        {"Empty", "", false, false},
        {"ErrorBefore", WALL + END, true, false},
        {"NoSlot", noSlot + END, false, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("data/1.dxf", c.bytes);
        fake::reset();
        sceneError = false;
        DxfModel table("data/none.dxf");
        // Set only after the table is built, because the table's own failed reading sets the flag
        // and would hide the value wanted here.
        sceneError = c.errorBefore;
        SceneReader reader(table);
        EXPECT_EQ(reader.read("data/1.dxf"), c.texturePassDue) << c.name;
        EXPECT_FALSE(reader.fileOpen()) << c.name;
        sceneError = false;
    }
}

// Value lines of every length a face's value may have (1 to 28 characters), with the line ends
// and code forms writers use and now and then a tail strtod stops at, read as (float)strtod
// reads the line: long values and short ones, usual forms and others, take the same path.
TEST(DxfReader, ValuesOfEveryLengthReadLikeStrtod) {
    // The seed is fixed, so the same values come on each run and a failure can be repeated.
    std::mt19937_64 random(2024);
    const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    // Half of the entries are empty, so about half of the values have no tail. The "x" is where
    // strtod stops; "e2" and "E-3" change the value.
    const char* tails[] = {"", "", "", "", " ", "e2", "E-3", "x"};
    for (const char* eol : {"\n", "\r\n"}) {
        for (std::string form : {"", " ", "  ", "mixed"}) {
            // "mixed": each code line padded its own way, so that faces alike at their start
            // differ in their code lines.
            const char* pads[] = {"", " ", "  "};
            // Random numbers are drawn only for the mixed form; the others use the same padding
            // for all their code lines.
            auto padOf = [&]() -> std::string { return form == "mixed" ? pads[random() % 3] : form; };
            std::string pad = padOf();
            std::string bytes = pad + "0" + eol + "SECTION" + eol;
            std::vector<Corners> expected;
            for (int f = 0; f < 400; ++f) {
                bytes += std::string(pad) + "0" + eol + "3DFACE" + eol + pad + "8" + eol + "L" + eol;
                Corners corners;
                for (int i = 0; i < 12; ++i) {
                    std::string tail = tails[random() % std::size(tails)];
                    // The tail counts towards the limit of 28: with "E-3" this gives 1 to 25
                    // characters, and at most 28 in all.
                    int length = 1 + static_cast<int>(random() % (28 - tail.size()));
                    // A minus sign is added only if there is room for a digit after it, so a value
                    // is never a bare sign.
                    std::string value = random() % 2 && length > 1 ? "-" : "";
                    int digits = length - static_cast<int>(value.size());
                    // Position 0 gives no point either, because the loop puts one only where d >
                    // 0. A value therefore never begins with a point but may end with one, as in
                    // "12.".
                    int point = static_cast<int>(random() % (digits + 1));  // digits: none
                    for (int d = 0; d < digits; ++d)
                        value += d == point && d > 0 ? '.' : static_cast<char>('0' + random() % 10);
                    value += tail;
                    // Converted to double first and then narrowed, which can round differently
                    // from strtof in rare cases, so the expected value has to take the same two
                    // steps.
                    corners.push_back(static_cast<float>(std::strtod(value.c_str(), nullptr)));
                    bytes += padOf() + codes[i] + eol + value + eol;
                }
                expected.push_back(corners);
            }
            bytes += pad + "0" + eol + "EOF" + eol;
            Reading r = readDxf(bytes, false, false);
            ASSERT_TRUE(r.boxes.empty());
            const Layer& layer = r.model->layers[0];
            ASSERT_EQ(layer.faceCount, static_cast<int>(expected.size()));
            for (size_t f = 0; f < expected.size(); ++f)
                ASSERT_EQ(cornersOf(layer.facesBegin[f]), expected[f]) << "face " << f << " form '" << form << "'";
        }
    }
}

// Faces written alike one after another are read by what the first of them showed (its header
// lines, its layer's slot); a face between them that is read otherwise, or named otherwise,
// must not leave them in the wrong slot.
TEST(DxfReader, AlikeFacesAroundOthersKeepTheirLayers) {
    // Group 62 between the layer and the first coordinate makes this face one that is read by its
    // group codes, so it comes between two faces read the quick way.
    const std::string outOfOrder = "  0\n3DFACE\n  8\nB\n 62\n1\n 10\n2\n 20\n0\n 30\n5\n 11\n3\n 21\n0\n"
                                   " 31\n5\n 12\n3\n 22\n4\n 32\n5\n 13\n3\n 23\n4\n 33\n5\n";
    // The same layer as the faces around it but with unpadded code lines, so its header differs in
    // form while its slot must be the same.
    const std::string bareA = "0\n3DFACE\n8\nA\n10\n1\n20\n0\n30\n0\n11\n0\n21\n0\n31\n0\n12\n0\n22\n0\n"
                              "32\n0\n13\n0\n23\n0\n33\n0\n";
    struct Case {
        const char* name;
        std::string middle;
        std::vector<std::pair<std::string, int>> faces;  // layer, faces, in slot order
    } cases[] = {
        {"OtherLayerReadByGroups", face("A", SQUARE) + outOfOrder + face("A", SQUARE), {{"A", 2}, {"B", 1}}},
        {"OtherLayerInBetween", face("A", SQUARE) + face("B", SQUARE) + face("A", SQUARE), {{"A", 2}, {"B", 1}}},
        {"UnnamedInBetween", face("A", SQUARE) + face(nullptr, SQUARE) + face("A", SQUARE), {{"A", 2}, {"", 1}}},
        {"OtherFormSameLayer", face("A", SQUARE) + bareA + face("A", SQUARE), {{"A", 3}}},
        {"NameLikeTheLastCut", face("A", SQUARE) + face("AB", SQUARE) + face("A", SQUARE), {{"A", 2}, {"AB", 1}}},
    };
    for (const Case& c : cases) {
        Reading r = readDxf(START + c.middle + END, false, false);
        EXPECT_TRUE(r.boxes.empty()) << c.name;
        for (size_t slot = 0; slot < c.faces.size(); ++slot) {
            EXPECT_EQ(std::string(r.model->layers[slot].name), c.faces[slot].first) << c.name;
            EXPECT_EQ(r.model->layers[slot].faceCount, c.faces[slot].second) << c.name << " slot " << slot;
        }
        // The slot after the last expected one must be empty; a face filed under a wrong name
        // would open it.
        EXPECT_EQ(r.model->layers[c.faces.size()].faceCount, 0) << c.name;
    }
}

// Both names have 34 characters and differ only in the last three. Once cut they are equal, so the
// faces share one slot.
TEST(DxfReader, LongNamesAreCutTo31) {
    std::string longName = std::string(31, 'n');
    Reading r = readDxf(START + face((longName + "ABC").c_str(), SQUARE) +
                            face((longName + "XYZ").c_str(), SQUARE) + END, false, false);
    EXPECT_EQ(std::string(r.model->layers[0].name), longName);
    EXPECT_EQ(r.model->layers[0].faceCount, 2);
}

// ---- Real files written by other programs ------------------------------------------------------

struct ReferenceFace {
    std::string layer;
    Corners corners;
};

// An independent reading by group-code pairs of every 3DFACE entity.
std::vector<ReferenceFace> referenceFaces(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        // The file is read in binary mode, so the carriage return of a CR LF ending is still there
        // and has to be removed.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    std::vector<ReferenceFace> faces;
    // Goes by pairs of code and value, so a value line that happens to look like a code cannot be
    // taken for one.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        auto value = [](std::string v) { return v.erase(0, v.find_first_not_of(' ')); };
        if (std::atoi(lines[i].c_str()) != 0 || value(lines[i + 1]) != "3DFACE") continue;
        ReferenceFace f{"", Corners(12, 0.0f)};
        bool fourth = false;
        // The entity lasts until the next group code 0.
        for (i += 2; i + 1 < lines.size() && std::atoi(lines[i].c_str()) != 0; i += 2) {
            int code = std::atoi(lines[i].c_str());
            if (code == 8) f.layer = value(lines[i + 1]);
            if (code / 10 >= 1 && code / 10 <= 3 && code % 10 <= 3) {
                // For code 21 the index is 1 * 3 + 2 - 1 = 4, the y of the second corner.
                f.corners[(code % 10) * 3 + code / 10 - 1] = std::strtof(lines[i + 1].c_str(), nullptr);
                fourth = fourth || code % 10 == 3;
            }
        }
        // With no group of corner 4 in the entity, corner 3 (indices 6 to 8) is copied to 9 to 11,
        // as the reader under test does.
        if (!fourth) std::copy(f.corners.begin() + 6, f.corners.begin() + 9, f.corners.begin() + 9);
        faces.push_back(f);
        // Steps back because the outer loop adds 2 again. That lands on the pair that ended this
        // entity, which may itself begin the next 3DFACE; without it, every second face of a run
        // would be skipped.
        i -= 2;
    }
    return faces;
}

std::string corpusDir() {
    const char* dir = std::getenv("PLEXARA_CORPUS_DIR");
    return dir ? std::string(dir) + "/dxf" : "";
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DxfCorpus, EveryFileGivesTheFacesItHolds) {
    std::string dir = corpusDir();
    // The test for an empty path comes first, so the file system is not asked about a folder when
    // the variable is not set.
    REQUIRE_CORPUS(!dir.empty() && std::filesystem::is_directory(dir), dir);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Reading r = readDxf(readBytes(entry.path().string()), false, false);
        // These two files are expected to be refused at their start, so there are no faces to
        // compare, and they do not count as files read.
        if (name == "assimp__lineTest.dxf" || name == "neg__ezdxf__bin_dxf_r12.dxf") {
            EXPECT_EQ(r.boxes, std::vector<Box>{BAD_START});
            continue;
        }
        ++files;
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_FALSE(r.sceneError);
        std::vector<ReferenceFace> expected = referenceFaces(entry.path().string());
        // Faces in file order within each layer; layers in order of first appearance.
        std::vector<std::string> layerOrder;
        for (const auto& f : expected)
            if (std::find(layerOrder.begin(), layerOrder.end(), f.layer) == layerOrder.end())
                layerOrder.push_back(f.layer);
        int total = 0;
        for (const Layer& layer : r.model->layers) total += layer.faceCount;
        // Adds up all slots, so faces filed under a layer the reference does not know are noticed
        // as well.
        EXPECT_EQ(total, static_cast<int>(expected.size()));
        for (size_t s = 0; s < layerOrder.size(); ++s) {
            const Layer& layer = r.model->layers[s];
            EXPECT_EQ(std::string(layer.name), layerOrder[s]);
            int k = 0;
            for (const auto& f : expected) {
                if (f.layer != layerOrder[s]) continue;
                // Stops before the index k can pass the end of the layer's faces.
                ASSERT_LT(k, layer.faceCount);
                ASSERT_EQ(cornersOf(layer.facesBegin[k]), f.corners) << "face " << k;
                ++k;
            }
        }
    }
    // Without this the test would pass on a folder that held no readable file.
    EXPECT_GE(files, 1);
}

TEST(DxfCorpus, LightWaveFileInReverseGroupOrder) {
    std::string path = corpusDir() + "/assimp__PinkEggFromLW.dxf";
    REQUIRE_CORPUS(!corpusDir().empty() && std::filesystem::exists(path), path);
    Reading r = readDxf(readBytes(path), false, false);
    EXPECT_TRUE(r.boxes.empty());
    // All 288 faces are on the layer named 0, so slot 1 has to stay empty; a name misread because
    // of the group order would have opened it.
    EXPECT_STREQ(r.model->layers[0].name, "0");
    EXPECT_EQ(r.model->layers[0].faceCount, 288);
    EXPECT_EQ(r.model->layers[1].faceCount, 0);
}

}  // namespace
