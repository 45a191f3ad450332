// An opened model's texts (TEXT, MTEXT, ATTRIB, ATTDEF, and those of the blocks that inserts and
// dimensions place): what each says and where, for the tools, and the glyphs they are drawn
// with, one textured quad each in world coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TextGlyph {
    // The glyph cell's corners: lower left, lower right, upper right, upper left.
    float corners[4][3];
    uint8_t glyph;   // its cell in the glyph sheet (0 to 255)
    uint8_t rgb[3];  // the text's colour
};

struct ModelText {
    int slot;            // its layer's slot in the model's table
    std::string text;    // plain UTF-8, lines split by line feeds
    float insert[3];     // its insertion point (MTEXT) or first alignment point, world coordinates
    float height;        // the height of its capitals, world units
    size_t firstGlyph;   // its glyphs in ModelTexts::glyphs
    size_t glyphCount;
    uint32_t record = UINT32_MAX;  // into DxfModel::entities; UINT32_MAX (NO_RECORD): not known
};

struct ModelTexts {
    std::vector<ModelText> texts;
    std::vector<TextGlyph> glyphs;
};
