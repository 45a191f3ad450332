// A glyph sheet whose cells say which glyph they are: cell i is filled with (i, 128, 0), so a
// pixel's red channel names the glyph drawn there and green shows that one was drawn at all.
#pragma once

#include <string>
#include <vector>

#include <GL/gl.h>

#include "test_image_files.h"

constexpr int SHEET_CELL = 8;  // texels per cell side

inline bool writeIdentitySheet(const std::string& path) {
    const int size = 16 * SHEET_CELL;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < size; ++y) {  // bottom row first
        const int cellRow = 15 - y / SHEET_CELL;
        for (int x = 0; x < size; ++x) {
            const int glyph = cellRow * 16 + x / SHEET_CELL;
            rgb.insert(rgb.end(), {static_cast<uint8_t>(glyph), 128, 0});
        }
    }
    return writeBmp24(path, size, size, rgb);
}

// The glyph whose square covers overlay pixel (x, y) alone, or -1 where nothing was drawn.
inline int glyphAt(int x, int y) {
    unsigned char rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return rgb[1] == 128 ? rgb[0] : -1;
}

// Pixels of the back buffer with any green in them.
inline int litPixels(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int lit = 0;
    for (size_t i = 1; i < rgb.size(); i += 3) lit += rgb[i] != 0;
    return lit;
}
