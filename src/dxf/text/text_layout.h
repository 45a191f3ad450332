// Where the glyphs of a TEXT, ATTRIB or MTEXT go: lines of the program's glyph sheet laid out in
// font units, and the transform that sets font units in the entity's plane at its insertion
// point, height, rotation, width factor and alignment.
//
// Font units are the sheet's pixels: a glyph's cell is 16 wide and 16 high, the pen advances
// 11, capitals are 10 high and stand on a baseline 4 above the cell's bottom. A text's height
// (group 40) is the height of its capitals, so one font unit is a tenth of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/blocks/insert_transform.h"
#include "dxf/entity_colour.h"

constexpr double FONT_CELL = 16;
constexpr double FONT_ADVANCE = 11;
constexpr double FONT_CAP_HEIGHT = 10;
constexpr double FONT_BASELINE = 4;
constexpr double FONT_DESCENT = 4;
constexpr double DEFAULT_TEXT_HEIGHT = 2.5;  // a height of zero or less, as CAD programs default it

// The height a text is drawn with: its own, or the default where it has none.
double textHeight(double height);

// The glyph of a character: the printable ASCII characters are glyphs 0 to 95 of the sheet;
// the Latin-1 letters show as their letter without its accent; others, which the sheet lacks,
// show as '?'.
uint8_t glyphOf(char32_t c);
// The characters of a UTF-8 text, one glyph each (a blank is one too).
std::vector<uint8_t> glyphsOf(std::string_view utf8);

// How a character is drawn: one or two of the sheet's glyphs, each moved (font units) and
// scaled within the character's cell. The signs drawings use most, which the sheet lacks, are
// put together from its glyphs: a raised small o for the degree sign, + over _ for plus-minus,
// O through / for the diameter sign.
struct GlyphPiece {
    uint8_t glyph;
    float dx, dy, size;
};
int piecesOf(char32_t c, GlyphPiece pieces[2]);

enum class AlignX { left, centre, right };
enum class AlignY { baseline, bottom, middle, top, mtextTop, mtextMiddle, mtextBottom };

struct PlacedGlyph {
    uint8_t glyph;
    float x, y;       // the cell's lower-left corner, font units from the alignment point
    float size = 1;   // of the cell, in full cells
    size_t source = 0;  // the first byte of its character in the text
};

// Lines (split at line feeds) from the alignment point: each line set left, centred or right
// of it; the first line's baseline at 0 and each next one lineStep lower; then the whole moved
// so that the point lies where alignY says: on the first baseline, at the descent under it
// (bottom), half the capital height over it (middle), at the capitals' top (top); for MTEXT at
// the first line's capitals (mtextTop), the middle of the block, or the last baseline.
std::vector<PlacedGlyph> placeGlyphs(std::string_view text, AlignX alignX, AlignY alignY, double lineStep);

// The glyphs' cells set in the world by a text's transform: corners lower left, lower right,
// upper right, upper left.
struct GlyphQuad {
    uint8_t glyph;
    double corners[4][3];
    int32_t colour = -1;  // an inline colour of its text (PlacedText::colours); -1: the text's own
};
std::vector<GlyphQuad> glyphQuads(const std::vector<PlacedGlyph>& glyphs, const Transform& transform);

// A text of an entity ready to be stored: what it says, its insertion point and height, and its
// glyphs, in the coordinates of the space it was read in.
struct PlacedText {
    std::string text;
    double insert[3] = {0, 0, 0};
    double height = 0;
    std::vector<GlyphQuad> quads;
    std::vector<EntityColour> colours;  // MTEXT's inline colours, which quads name
};

// Words moved to a new line where a line would be wider than `width` font units (none where
// width is 0 or less); a word wider than the width keeps a line of its own.
std::string wrapLines(std::string_view text, double width);

// The groups of a TEXT or an ATTRIB that place it, in its object coordinates.
struct TextPlacement {
    double first[3] = {0, 0, 0};   // 10/20/30
    double second[3] = {0, 0, 0};  // 11/21/31
    bool secondGiven = false;
    double height = 0;             // 40
    double rotationDegrees = 0;    // 50
    double widthFactor = 1;        // 41
    double obliqueDegrees = 0;     // 51
    int32_t generation = 0;        // 71: 2 mirrored in x, 4 upside down
    int32_t horizontal = 0;        // 72 (74 in an ATTDEF is read into vertical)
    int32_t vertical = 0;          // 73
    double extrusion[3] = {0, 0, 1};
};

// The transform from font units to world coordinates for a one-line text of `glyphCount`
// glyphs, and the alignment its layout takes.
Transform textTransform(const TextPlacement& placement, size_t glyphCount, AlignX& alignX, AlignY& alignY);

// The groups of an MTEXT that place it; its insertion point and direction are in world
// coordinates.
struct MtextPlacement {
    double point[3] = {0, 0, 0};      // 10/20/30
    double direction[3] = {0, 0, 0};  // 11/21/31: its x axis, outranks the rotation (from world x)
    bool directionGiven = false;
    double height = 0;                // 40
    double width = 0;                 // 41: the column width that lines wrap at, 0 for none
    double lineSpacing = 1;           // 44
    double rotationDegrees = 0;       // 50
    int32_t attachment = 1;           // 71: 1 top left … 9 bottom right
    double extrusion[3] = {0, 0, 1};
};

struct MtextLayout {
    Transform transform;  // font units to world coordinates
    AlignX alignX;
    AlignY alignY;
    double lineStep;      // font units
    double wrapWidth;     // font units, 0 for none
};
MtextLayout mtextLayout(const MtextPlacement& placement);
