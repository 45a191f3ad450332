// The overlay's text: one display list per glyph cell of the sheet, strings drawn with one
// glCallLists each.
#include "render/bitmap_font.h"

#include <GL/gl.h>

#include <cstring>

#include "image/texture.h"

namespace {

constexpr int GLYPH_COUNT = 256;
constexpr float CELL = 0.0625f;  // one of 16 cells, in texture coordinates
constexpr float GLYPH_SIZE = 16.0f;
constexpr float ADVANCE = 11.0f;

void compileGlyph(GLuint list, int glyph) {
    const float s0 = static_cast<float>(glyph % 16) * CELL;
    const float s1 = s0 + CELL;
    const float t1 = 1.0f - static_cast<float>(glyph / 16) * CELL;  // rows run down the sheet
    const float t0 = t1 - CELL;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(0, 0);
    glTexCoord2f(s1, t0);
    glVertex2f(GLYPH_SIZE, 0);
    glTexCoord2f(s1, t1);
    glVertex2f(GLYPH_SIZE, GLYPH_SIZE);
    glTexCoord2f(s0, t1);
    glVertex2f(0, GLYPH_SIZE);
    glEnd();
    glTranslatef(ADVANCE, 0, 0);
    glEndList();
}

}  // namespace

BitmapFont::BitmapFont(const char* path, bool& errorFlag) {
    errorFlag = !createFontTexture(path, &glyphTexture);
    if (errorFlag) return;
    listBase = glGenLists(GLYPH_COUNT);
    glBindTexture(GL_TEXTURE_2D, glyphTexture);
    if (listBase == 0) return;  // no names to be had: text draws nothing
    for (int i = 0; i < GLYPH_COUNT; ++i) compileGlyph(listBase + i, i);
}

BitmapFont::~BitmapFont() {
    if (listBase != 0) glDeleteLists(listBase, GLYPH_COUNT);
    if (glyphTexture != 0) glDeleteTextures(1, &glyphTexture);
}

void BitmapFont::begin2D() {
    // Adds the glyph to the picture: black texels leave it unchanged.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, glyphTexture);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void BitmapFont::end2D() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void BitmapFont::print(int column, int row, const char* text, int set) {
    printAt(ADVANCE * static_cast<float>(column), 584.0f - 16.0f * static_cast<float>(row), text, set);
}

void BitmapFont::printOutlined(int column, int row, const char* text, int set) {
    GLfloat colour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The glyph's own texels darken what lies under them: a black copy at each neighbouring
    // position, then the text itself on top.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glColor4f(1, 1, 1, 1);
    const float x = ADVANCE * static_cast<float>(column);
    const float y = 584.0f - 16.0f * static_cast<float>(row);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0)
                printAt(x + static_cast<float>(dx), y + static_cast<float>(dy), text, set);
        }
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glColor4fv(colour);
    printAt(x, y, text, set);
}

void BitmapFont::printAt(float x, float y, const char* text, int set) {
    if (set > 1) set = 1;
    glLoadIdentity();
    glTranslatef(x, y, 0);
    // Set 1 starts 128 glyphs further on; as signed bytes, codes from 160 up reach back to 0.
    glListBase(listBase - 32 + 128 * set);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_BYTE, text);
}
