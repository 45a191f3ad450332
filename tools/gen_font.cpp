// Renders the viewer's glyph sheet, font.bmp: 16 x 16 cells of 16 x 16 pixels, white on black.
// Glyphs 0-95 are the characters 32-127 in DejaVu Sans Mono, glyphs 128-223 the same in its
// bold face; the other cells stay black. The viewer draws each cell as a 16-unit square and
// advances 11 units, so the ink is kept within the left 11 columns of its cell.
//
// Usage: gen_font <output folder> [folder of the DejaVu fonts]

#include "bmp_write.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>

namespace {

constexpr int SHEET_SIZE = 256;
constexpr int CELL_SIZE = 16;
constexpr int advance = 11;
// 14 pixels to the em give DejaVu Sans Mono an 8-pixel advance and 10-pixel capitals: air at
// both sides within the 11-unit pitch, and the tallest and deepest glyphs fit the 16-pixel cell.
constexpr int PIXEL_SIZE = 14;
constexpr int baseline = 12;  // pixel rows above the baseline, counted from the cell top

// Copies one rendered glyph into its cell, clipped to the cell, coverage as grey level.
void blitGlyph(Picture& sheet, int glyphIndex, const FT_GlyphSlot slot, int penX) {
    const int cellLeft = (glyphIndex % 16) * CELL_SIZE;
    const int cellTop = (glyphIndex / 16) * CELL_SIZE;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        if (y < 0 || y >= CELL_SIZE) continue;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = penX + slot->bitmap_left + static_cast<int>(column);
            if (x < 0 || x >= CELL_SIZE) continue;
            const int coverage = bitmap.buffer[row * bitmap.pitch + column];
            sheet.set(cellLeft + x, cellTop + y, coverage, coverage, coverage);
        }
    }
}

bool renderFace(FT_Library library, const std::string& fontPath, int firstGlyph, Picture& sheet) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "gen_font: cannot open %s\n", fontPath.c_str());
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE) == 0;
    for (int code = 33; ok && code < 127; ++code) {  // 32 is blank, 127 (DEL) has no picture
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            std::fprintf(stderr, "gen_font: no glyph for %d in %s\n", code, fontPath.c_str());
            ok = false;
            break;
        }
        // Centre the font's own advance within the viewer's 11-unit pitch.
        const int fontAdvance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        blitGlyph(sheet, firstGlyph + code - 32, face->glyph, (advance - fontAdvance) / 2);
    }
    FT_Done_Face(face);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_font <output folder> [font folder]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string fontDir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return 1;
    Picture sheet(SHEET_SIZE, SHEET_SIZE);
    const bool ok = renderFace(library, fontDir + "/DejaVuSansMono.ttf", 0, sheet) &&
                    renderFace(library, fontDir + "/DejaVuSansMono-Bold.ttf", 128, sheet);
    FT_Done_FreeType(library);
    if (!ok) return 1;
    const std::string path = outDir + "/font.bmp";
    if (!writeBmp(path.c_str(), sheet)) {
        std::fprintf(stderr, "gen_font: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
