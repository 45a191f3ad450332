#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dxf/text/text_content.h"
#include "dxf/text/text_layout.h"

namespace {

TEST(TextContent, MtextFormattingIsTakenOut) {
    struct Case {
        const char* value;
        const char* plain;
    } cases[] = {
        {"plain", "plain"},
        {"one\\Ptwo\\Pthree", "one\ntwo\nthree"},
        {"{\\fArial|b1|i0|c0|p34;bold} word", "bold word"},
        {"\\A1;centred \\H2.5x;big \\C1;red \\c255;true", "centred big red true"},
        {"{\\W0.8;\\Q15;\\T1.1;narrow}", "narrow"},
        {"\\Lunder\\l \\Oover\\o \\Kstrike\\k", "under over strike"},
        {"a\\~b", "a b"},
        {"\\\\ \\{ \\}", "\\ { }"},
        {"\\S1/2; \\S3^4; \\S5#6;", "1/2 3/4 5/6"},
        {"\\A1;2{\\H1.000000x;\\S1#2;}\"", "2 1/2\""},
        {"\\U+00B0C \\U+03A9", "\u00B0C \u03A9"},
        {"\\U+00", "\\U+00"},
        {"\\pxqc;para", "para"},
        {"col1\\Ncol2", "col1\ncol2"},
        {"tab^Iand^Jbreak", "tab and\nbreak"},
        {"\\Zunknown", "\\Zunknown"},
        {"%%d %%p %%c %%% %%u%%Ounder", "\u00B0 \u00B1 \u2300 % under"},
        {"\\fArial;unterminated {brace", "unterminated brace"},
        {"trailing \\", "trailing \\"},
        {"\\M+C4E3Dx", "?x"},
    };
    for (const Case& c : cases) EXPECT_EQ(plainTextOfMtext(c.value), c.plain) << c.value;
}

TEST(TextContent, MtextColoursRunFromWhereTheyAreSetToWhereTheirGroupEnds) {
    using Kind = InlineColour::Kind;
    struct Run {
        size_t at;
        Kind kind;
        int32_t value;
        bool operator==(const Run&) const = default;
    };
    struct Case {
        const char* value;
        const char* plain;
        std::vector<Run> runs;
    } cases[] = {
        {"none", "none", {}},
        {"a{\\C1;red}b", "aredb", {{1, Kind::index, 1}, {4, Kind::entity, 0}}},
        {"\\C3;x\\c255;y", "xy", {{0, Kind::index, 3}, {1, Kind::rgb, 255}}},
        {"{\\C1;a{\\C2;b}c}d", "abcd", {{0, Kind::index, 1}, {1, Kind::index, 2}, {2, Kind::index, 1}, {3, Kind::entity, 0}}},
        {"%%d{\\C5;%%p}", "\u00B0\u00B1", {{2, Kind::index, 5}, {4, Kind::entity, 0}}},  // offsets in the plain text
        {"\\C1;\\C2;x}}", "x", {{0, Kind::index, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<InlineColour> colours;
        EXPECT_EQ(plainTextOfMtext(c.value, &colours), c.plain) << c.value;
        std::vector<Run> runs;
        for (const InlineColour& colour : colours) runs.push_back({colour.at, colour.kind, colour.value});
        EXPECT_EQ(runs, c.runs) << c.value;
    }
}

TEST(TextContent, TextValuesKeepTheirBackslashesAndDecodePercentCodes) {
    struct Case {
        std::string value;
        std::string plain;
    } cases[] = {
        {"45%%d", "45\u00B0"},
        {"%%c50 %%p0.1", "\u230050 \u00B10.1"},
        {"100%%%", "100%"},
        {"%%065%%66", "AB"},
        {"%%", "%%"},
        {"%%z", "%%z"},
        {"C:\\P", "C:\\P"},
        {"Stra\xDF" "e", "Stra\u00DFe"},              // Latin-1 of an older file
        {"Stra\xC3\x9F" "e", "Stra\u00DFe"},          // UTF-8
        {"a\tb\x01", "a b "},
        {"%%010", " "},
    };
    for (const Case& c : cases) EXPECT_EQ(plainTextOfText(c.value), c.plain) << c.value;
}

std::vector<std::pair<float, float>> corners(const std::vector<PlacedGlyph>& glyphs) {
    std::vector<std::pair<float, float>> out;
    for (const PlacedGlyph& g : glyphs) out.push_back({g.x, g.y});
    return out;
}

TEST(TextLayout, GlyphsStandWhereTheAlignmentPuts) {
    using Corners = std::vector<std::pair<float, float>>;
    struct Case {
        const char* name;
        const char* text;
        AlignX x;
        AlignY y;
        Corners cells;
    } cases[] = {
        {"left on the baseline", "AB", AlignX::left, AlignY::baseline, {{0, -4}, {11, -4}}},
        {"centred", "AB", AlignX::centre, AlignY::baseline, {{-11, -4}, {0, -4}}},
        {"right", "AB", AlignX::right, AlignY::baseline, {{-22, -4}, {-11, -4}}},
        {"bottom: the descent at the point", "AB", AlignX::left, AlignY::bottom, {{0, 0}, {11, 0}}},
        {"middle of the capitals", "AB", AlignX::left, AlignY::middle, {{0, -9}, {11, -9}}},
        {"top of the capitals", "AB", AlignX::left, AlignY::top, {{0, -14}, {11, -14}}},
        {"blanks move the pen only", "A B", AlignX::left, AlignY::baseline, {{0, -4}, {22, -4}}},
        {"lines centred each", "AB\nC", AlignX::centre, AlignY::baseline, {{-11, -4}, {0, -4}, {-5.5f, -24}}},
        {"mtext top", "A\nB", AlignX::left, AlignY::mtextTop, {{0, -14}, {0, -34}}},
        {"mtext middle", "A\nB", AlignX::left, AlignY::mtextMiddle, {{0, 1}, {0, -19}}},
        {"mtext bottom", "A\nB", AlignX::right, AlignY::mtextBottom, {{-11, 16}, {-11, -4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(corners(placeGlyphs(c.text, c.x, c.y, 20)), c.cells) << c.name;
}

// Characters the sheet lacks: accented letters as their letter, the drawing signs put together
// from glyphs within the character's cell, anything else a '?'.
TEST(TextLayout, CharactersTheSheetLacks) {
    struct Piece {
        char glyph;
        float x, y, size;
        bool operator==(const Piece&) const = default;
    };
    struct Case {
        const char* text;
        std::vector<Piece> pieces;
    } cases[] = {
        {"A~", {{'A', 0, -4, 1}, {'~', 11, -4, 1}}},
        {"\u00E9\u00C4\u00DF", {{'e', 0, -4, 1}, {'A', 11, -4, 1}, {'s', 22, -4, 1}}},
        {"5\u00B0", {{'5', 0, -4, 1}, {'o', 13, 4, 0.55f}}},
        {"\u00B1", {{'+', 0, -3, 1}, {'_', 0, -1, 1}}},
        {"\u2300", {{'O', 0, -4, 1}, {'/', 0, -4, 1}}},
        {"\u03A9x", {{'?', 0, -4, 1}, {'x', 11, -4, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<Piece> pieces;
        for (const PlacedGlyph& g : placeGlyphs(c.text, AlignX::left, AlignY::baseline, 20))
            pieces.push_back({static_cast<char>(g.glyph + 32), g.x, g.y, g.size});
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    // A put-together sign is one character wide.
    EXPECT_EQ(placeGlyphs("\u00B1A", AlignX::right, AlignY::baseline, 0).back().x, -11);
}

TEST(TextLayout, WordsWrapAtTheWidth) {
    struct Case {
        const char* text;
        double width;
        const char* wrapped;
    } cases[] = {
        {"aa bb cc", 0, "aa bb cc"},
        {"aa bb cc", 55, "aa bb\ncc"},
        {"aa bb cc", 54, "aa\nbb\ncc"},
        {"longword a", 22, "longword\na"},
        {"aa bb\ncc dd", 55, "aa bb\ncc dd"},
        {"aa  bb", 100, "aa  bb"},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapLines(c.text, c.width), c.wrapped) << c.text << " " << c.width;
}

void expectPoint(const Transform& t, double x, double y, const std::vector<double>& world, const char* name) {
    double in[3] = {x, y, 0}, out[3];
    applyTransform(t, in, out);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(out[axis], world[axis], 1e-9) << name << " axis " << axis;
}

TEST(TextLayout, TextsArePlacedByTheirGroups) {
    struct Case {
        const char* name;
        TextPlacement p;
        size_t glyphs;
        AlignX x;
        AlignY y;
        std::vector<double> origin, alongOneUnit, upOneUnit;  // images of (0,0), (1,0), (0,1)
    };
    auto text = [](auto change) {
        TextPlacement p;
        p.first[0] = 1;
        p.first[1] = 2;
        p.first[2] = 3;
        p.second[0] = 50;
        p.second[1] = 2;
        p.height = 10;
        change(p);
        return p;
    };
    Case cases[] = {
        {"plain: the first point, height over capitals", text([](TextPlacement&) {}), 2, AlignX::left, AlignY::baseline,
         {1, 2, 3}, {2, 2, 3}, {1, 3, 3}},
        {"second point ignored when left on the baseline", text([](TextPlacement& p) { p.secondGiven = true; }), 2,
         AlignX::left, AlignY::baseline, {1, 2, 3}, {2, 2, 3}, {1, 3, 3}},
        {"centred at the second point", text([](TextPlacement& p) { p.secondGiven = true; p.horizontal = 1; }), 2,
         AlignX::centre, AlignY::baseline, {50, 2, 3}, {51, 2, 3}, {50, 3, 3}},
        {"top right", text([](TextPlacement& p) { p.secondGiven = true; p.horizontal = 2; p.vertical = 3; }), 2,
         AlignX::right, AlignY::top, {50, 2, 3}, {51, 2, 3}, {50, 3, 3}},
        {"middle (72 = 4)", text([](TextPlacement& p) { p.secondGiven = true; p.horizontal = 4; }), 2, AlignX::centre,
         AlignY::middle, {50, 2, 3}, {51, 2, 3}, {50, 3, 3}},
        {"rotated, width factor, height 20", text([](TextPlacement& p) { p.rotationDegrees = 90; p.widthFactor = 0.5; p.height = 20; }),
         2, AlignX::left, AlignY::baseline, {1, 2, 3}, {1, 3, 3}, {-1, 2, 3}},
        {"aligned fills the span, height with it",
         text([](TextPlacement& p) { p.secondGiven = true; p.horizontal = 3; p.second[0] = 23; p.widthFactor = 2; }), 2,
         AlignX::left, AlignY::baseline, {1, 2, 3}, {2, 2, 3}, {1, 2.5, 3}},
        {"fit fills the span, height kept", text([](TextPlacement& p) { p.secondGiven = true; p.horizontal = 5; p.second[0] = 45; }),
         2, AlignX::left, AlignY::baseline, {1, 2, 3}, {3, 2, 3}, {1, 3, 3}},
        {"mirrored and upside down", text([](TextPlacement& p) { p.generation = 6; }), 2, AlignX::left, AlignY::baseline,
         {1, 2, 3}, {0, 2, 3}, {1, 1, 3}},
        {"oblique", text([](TextPlacement& p) { p.obliqueDegrees = 45; }), 2, AlignX::left, AlignY::baseline, {1, 2, 3},
         {2, 2, 3}, {2, 3, 3}},
        {"no height: the default", text([](TextPlacement& p) { p.height = 0; }), 2, AlignX::left, AlignY::baseline,
         {1, 2, 3}, {1.25, 2, 3}, {1, 2.25, 3}},
        // Extrusion (0,0,-1): object x is world -x, y stays, the elevation is along -z.
        {"negative extrusion", text([](TextPlacement& p) { p.extrusion[2] = -1; }), 2, AlignX::left, AlignY::baseline,
         {-1, 2, -3}, {-2, 2, -3}, {-1, 3, -3}},
    };
    for (const Case& c : cases) {
        AlignX x;
        AlignY y;
        Transform t = textTransform(c.p, c.glyphs, x, y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
        expectPoint(t, 0, 0, c.origin, c.name);
        expectPoint(t, 1, 0, c.alongOneUnit, c.name);
        expectPoint(t, 0, 1, c.upOneUnit, c.name);
    }
}

TEST(TextLayout, MtextIsPlacedByItsGroups) {
    MtextPlacement p;
    p.point[0] = 5;
    p.point[1] = 6;
    p.point[2] = 7;
    p.height = 5;
    p.width = 100;
    p.lineSpacing = 1.5;
    p.attachment = 6;
    MtextLayout layout = mtextLayout(p);
    EXPECT_EQ(layout.alignX, AlignX::right);
    EXPECT_EQ(layout.alignY, AlignY::mtextMiddle);
    EXPECT_DOUBLE_EQ(layout.lineStep, 25);
    EXPECT_DOUBLE_EQ(layout.wrapWidth, 200);
    expectPoint(layout.transform, 0, 0, {5, 6, 7}, "point");
    expectPoint(layout.transform, 2, 0, {6, 6, 7}, "along");
    p.rotationDegrees = 90;
    expectPoint(mtextLayout(p).transform, 2, 0, {5, 7, 7}, "rotated");
    p.directionGiven = true;  // outranks the rotation
    p.direction[0] = -3;
    expectPoint(mtextLayout(p).transform, 2, 0, {4, 6, 7}, "direction");
    p.directionGiven = false;
    p.rotationDegrees = 0;
    // A mirrored plane: the point stays in world coordinates, the line runs along world x, the
    // capitals stand towards -y.
    p.extrusion[2] = -1;
    expectPoint(mtextLayout(p).transform, 0, 0, {5, 6, 7}, "mirrored point");
    expectPoint(mtextLayout(p).transform, 2, 2, {6, 5, 7}, "mirrored plane");
    p.rotationDegrees = 90;
    expectPoint(mtextLayout(p).transform, 2, 0, {5, 7, 7}, "mirrored plane, rotated");
    p.rotationDegrees = 0;
    p.extrusion[0] = 1;  // a plane upright along x: the rotation's direction leaves it
    p.extrusion[2] = 0;
    expectPoint(mtextLayout(p).transform, 2, 0, {5, 7, 7}, "upright plane");
    p.attachment = 42;
    EXPECT_EQ(mtextLayout(p).alignY, AlignY::mtextTop);
}

}  // namespace
