// Text on an 800 × 600 overlay, from a 16 × 16 glyph sheet cut into 256 display lists.
#pragma once

#include <cstdint>

class BitmapFont {
public:
    // errorFlag becomes true when the sheet cannot be made into a texture, false when it can.
    BitmapFont(const char* path, bool& errorFlag);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    void begin2D();
    void end2D();
    void print(int column, int row, const char* text, int set);
    // The same text ringed in black, readable over any picture; keeps the current colour.
    void printOutlined(int column, int row, const char* text, int set);

    uint32_t listBase = 0;
    uint32_t glyphTexture = 0;

private:
    void printAt(float x, float y, const char* text, int set);
};
