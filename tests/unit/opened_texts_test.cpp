// The texts of an opened model: TEXT, ATTRIB, ATTDEF, MTEXT and DIMENSION read through the whole
// reader, their glyphs where alignment, object coordinates and inserts put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/dxf_model.h"
#include "test_dxf_text.h"

namespace {

using namespace dxf_text;
using Point = std::vector<float>;

const ModelText* textSaying(const Opened& opened, const std::string& said) {
    for (const ModelText& text : opened.model->texts.texts)
        if (text.text == said) return &text;
    return nullptr;
}

// The lower-left corner of the text's glyph `index`.
Point glyphCorner(const Opened& opened, const ModelText& text, size_t index, int corner = 0) {
    const float* c = opened.model->texts.glyphs[text.firstGlyph + index].corners[corner];
    return {c[0], c[1], c[2]};
}

Point pointOf(const float* p) { return {p[0], p[1], p[2]}; }

std::vector<std::string> saidBy(const Opened& opened) {
    std::vector<std::string> said;
    for (const ModelText& text : opened.model->texts.texts) said.push_back(text.text);
    return said;
}

Groups textGroups(const char* type, const char* value, const Groups& extra) {
    return Groups{{0, type}, {1, value}, {40, "10"}} + point(10, 1, 2, 0) + extra;
}

// A height of 10 makes a font unit 1: a glyph cell is 16 x 16, the pen moves 11, and the cell's
// bottom lies 4 under the baseline.
TEST(OpenedTexts, AlignmentPutsTheGlyphs) {
    struct Case {
        const char* name;
        Groups groups;
        Point firstCell;
    } cases[] = {
        {"left on the baseline", {}, {1, -2, 0}},
        {"centred on the second point", Groups{{72, "1"}} + point(11, 100, 0, 0), {89, -4, 0}},
        {"right", Groups{{72, "2"}} + point(11, 100, 0, 0), {78, -4, 0}},
        {"top centre", Groups{{72, "1"}, {73, "3"}} + point(11, 100, 0, 0), {89, -14, 0}},
        {"bottom left", Groups{{73, "1"}} + point(11, 100, 0, 0), {100, 0, 0}},
        {"middle (72 = 4)", Groups{{72, "4"}} + point(11, 100, 0, 0), {89, -9, 0}},
        {"rotated 90 degrees", Groups{{50, "90"}}, {5, 2, 0}},
        {"aligned between the points", Groups{{72, "3"}} + point(11, 45, 2, 0), {1, -6, 0}},
        // Object coordinates of extrusion (0, 0, -1): x is the world's -x, the elevation -z.
        {"negative extrusion", Groups{{30, "3"}} + point(210, 0, 0, -1), {-1, -2, -3}},
    };
    for (const Case& c : cases) {
        Opened opened = open(entities(text(textGroups("TEXT", "AB", c.groups))));
        ASSERT_EQ(opened.model->texts.texts.size(), 1u) << c.name;
        const ModelText& t = opened.model->texts.texts[0];
        ASSERT_EQ(t.glyphCount, 2u) << c.name;
        EXPECT_EQ(glyphCorner(opened, t, 0), c.firstCell) << c.name;
    }
}

TEST(OpenedTexts, AlignedTextSpansItsPointsAndFitKeepsItsHeight) {
    for (const char* alignment : {"3", "5"}) {
        Opened opened = open(entities(text(textGroups("TEXT", "AB", Groups{{72, alignment}} + point(11, 45, 2, 0)))));
        const ModelText& t = opened.model->texts.texts.at(0);
        EXPECT_EQ(glyphCorner(opened, t, 1)[0], 23);  // two glyphs over 44 units: 22 each
        float top = glyphCorner(opened, t, 0, 3)[1];
        EXPECT_FLOAT_EQ(top, std::string(alignment) == "3" ? 2 + 24.0f : 2 + 12.0f) << alignment;
    }
}

TEST(OpenedTexts, WhatEachTextKindShows) {
    std::string blocks = section(
        "BLOCKS", block("Tagged", {0, 0, 0},
                        text(textGroups("ATTDEF", "default", {{2, "IN_BLOCK"}, {70, "0"}})) +
                            text(textGroups("ATTDEF", "fixed", {{2, "CONSTANT"}, {70, "2"}}))));
    std::string content =
        text(textGroups("ATTDEF", "default", {{2, "TAG"}})) +
        text(Groups{{0, "INSERT"}, {2, "Tagged"}, {66, "1"}} + point(10, 50, 0, 0)) +
        text(textGroups("ATTRIB", "shown", {{2, "A"}, {73, "12"}, {74, "3"}})) +
        text(textGroups("ATTRIB", "hidden", {{2, "B"}, {70, "1"}})) + text({{0, "SEQEND"}}) +
        text(textGroups("TEXT", "45%%d \\P", {})) +
        text(textGroups("TEXT", "on paper", {{67, "1"}})) +
        text(Groups{{0, "MTEXT"}, {3, "first {\\fArial;chunk} "}, {1, "two\\Plines"}, {40, "10"}, {71, "1"},
                    {101, "Embedded Object"}, {40, "999"}, {1, "not this"}});
    Opened opened = open(file(blocks + section("ENTITIES", content)));
    EXPECT_EQ(saidBy(opened), std::vector<std::string>({"TAG", "shown", "45\u00B0 \\P", "first chunk two\nlines", "fixed"}));
    EXPECT_EQ(opened.skipped("TEXT in paper space"), 1);
    // An attribute's vertical alignment is 74 (its 73 is a field length): top, so the cell lies
    // 14 under the point.
    const ModelText* attribute = textSaying(opened, "shown");
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(glyphCorner(opened, *attribute, 0), Point({1, -12, 0}));
    // MTEXT attached at its top left: the first line's capitals hang from the point, the next
    // line one pitch (5/3 of the height) lower.
    const ModelText* mtext = textSaying(opened, "first chunk two\nlines");
    ASSERT_NE(mtext, nullptr);
    EXPECT_EQ(mtext->height, 10);
    EXPECT_EQ(glyphCorner(opened, *mtext, 0), Point({0, -14, 0}));
    std::string firstLine = "firstchunktwo";  // the glyphs drawn: blanks have none
    Point secondLine = glyphCorner(opened, *mtext, firstLine.size());
    EXPECT_FLOAT_EQ(secondLine[1], -10 - 4 - 50.0f / 3);
}

TEST(OpenedTexts, MtextColoursItsGlyphsAsItsFormattingSays) {
    std::string table = layerTable({{{2, "Blue"}, {62, "5"}}});
    std::string blocks = section("BLOCKS", block("B", {0, 0, 0}, text({{0, "MTEXT"}, {8, "0"}, {62, "3"}, {1, "a{\\C0;b}"}})));
    std::string content = text({{0, "MTEXT"}, {8, "Blue"}, {62, "1"}, {1, "a{\\C256;b}{\\c65280;c}d"}}) +
                          text(Groups{{0, "INSERT"}, {2, "B"}, {62, "6"}} + point(10, 0, 0, 0));
    Opened opened = open(file(table + blocks + section("ENTITIES", content)));
    auto colours = [&](const std::string& said) {
        std::vector<std::vector<int>> out;
        const ModelText* text = textSaying(opened, said);
        if (!text) return out;
        for (size_t i = 0; i < text->glyphCount; ++i) {
            const uint8_t* rgb = opened.model->texts.glyphs[text->firstGlyph + i].rgb;
            out.push_back({rgb[0], rgb[1], rgb[2]});
        }
        return out;
    };
    // Its own red, BYLAYER (blue), a true colour with red in the low byte (65280: green), red.
    EXPECT_EQ(colours("abcd"), std::vector<std::vector<int>>({{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}}));
    // In a block: BYBLOCK is the insert's magenta.
    EXPECT_EQ(colours("ab"), std::vector<std::vector<int>>({{0, 255, 0}, {255, 0, 255}}));
}

TEST(OpenedTexts, InsertsPlaceTheirBlocksTexts) {
    std::string table = layerTable({{{2, "Notes"}, {62, "1"}}});
    std::string blocks = section(
        "BLOCKS", block("Label", {1, 0, 0}, text(textGroups("TEXT", "byblock", {{8, "0"}, {62, "0"}}))) +
                      block("*D1", {0, 0, 0}, text(textGroups("MTEXT", "12.5", {{8, "Dims"}, {71, "7"}}))));
    std::string content = text(Groups{{0, "INSERT"}, {2, "Label"}, {8, "Notes"}, {41, "2"}, {42, "2"}, {43, "2"}} +
                               point(10, 100, 0, 0)) +
                          text(Groups{{0, "DIMENSION"}, {2, "*D1"}, {8, "Dims"}} + point(10, 7, 7, 7)) +
                          text({{0, "DIMENSION"}, {8, "Dims"}});
    Opened opened = open(file(table + blocks + section("ENTITIES", content)));
    const ModelText* placed = textSaying(opened, "byblock");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(opened.model->layers[static_cast<size_t>(placed->slot)].fullName, "Notes");
    EXPECT_EQ(pointOf(placed->insert), Point({100, 4, 0}));  // (1, 2) from the base (1, 0), twice
    EXPECT_FLOAT_EQ(placed->height, 20);
    const TextGlyph& glyph = opened.model->texts.glyphs[placed->firstGlyph];
    EXPECT_EQ(std::vector<int>(glyph.rgb, glyph.rgb + 3), std::vector<int>({255, 0, 0}));  // the insert's
    EXPECT_EQ(glyphCorner(opened, *placed, 0), Point({100, -4, 0}));
    // A dimension shows its block where the block stands, not at its definition point.
    const ModelText* measure = textSaying(opened, "12.5");
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(pointOf(measure->insert), Point({1, 2, 0}));
    EXPECT_EQ(opened.skipped("DIMENSION"), 1);
    EXPECT_TRUE(opened.hasNote("1 DIMENSION not shown (it names no block)"));
    // The glyphs are part of the extent.
    EXPECT_TRUE(opened.report().hasBounds);
    EXPECT_EQ(opened.report().boundsMin[0], 1);
    EXPECT_EQ(opened.report().boundsMax[0], 100 + 2 * (6 * 11 + 16));
}

}  // namespace
