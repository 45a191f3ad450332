// An opened model's glyphs, grouped by colour into client arrays, over a coverage texture made
// from the glyph sheet.
#include "render/model_text_drawing.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "model/model_texts.h"

namespace {

constexpr float CELL = 1.0f / 16;  // of the sheet, in texture coordinates

// Glyphs sort by their text's layer, then by colour.
uint64_t groupKey(int slot, const TextGlyph& g) {
    return uint64_t(uint32_t(slot)) << 24 | uint32_t(g.rgb[0]) << 16 | uint32_t(g.rgb[1]) << 8 | g.rgb[2];
}

// The glyph's cell corners in the order of its quad's: lower left, lower right, upper right,
// upper left (the sheet's row 0 is its top, at t = 1).
void cellCorners(uint8_t glyph, float* st) {
    float s0 = static_cast<float>(glyph % 16) * CELL, t1 = 1.0f - static_cast<float>(glyph / 16) * CELL;
    float s1 = s0 + CELL, t0 = t1 - CELL;
    const float corners[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
    std::memcpy(st, corners, sizeof corners);
}

}  // namespace

ModelTextDrawing::~ModelTextDrawing() {
    if (coverage) glDeleteTextures(1, &coverage);
}

// The sheet read back, its red channel (the sheet is grey) as the alpha of a mip-mapped texture,
// so that distant text fades instead of flickering.
bool ModelTextDrawing::makeCoverage(GLuint glyphSheet) {
    if (coverage) return true;
    if (!glyphSheet) return false;
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, glyphSheet);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    glGenTextures(1, &coverage);
    glBindTexture(GL_TEXTURE_2D, coverage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_ALPHA, width, height, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool ModelTextDrawing::build(const ModelTexts& texts, GLuint glyphSheet) {
    groups.clear();
    positions.clear();
    texCoords.clear();
    const std::vector<TextGlyph>& glyphs = texts.glyphs;
    if (glyphs.empty()) return true;
    if (glyphs.size() > static_cast<size_t>(INT32_MAX / 4) || !makeCoverage(glyphSheet)) return false;
    std::vector<int> slotOf(glyphs.size(), 0);
    for (const ModelText& text : texts.texts)
        for (size_t i = text.firstGlyph; i < text.firstGlyph + text.glyphCount && i < glyphs.size(); ++i) slotOf[i] = text.slot;
    auto key = [&](uint32_t i) { return groupKey(slotOf[i], glyphs[i]); };
    std::vector<uint32_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    positions.resize(glyphs.size() * 12);
    texCoords.resize(glyphs.size() * 8);
    for (size_t i = 0; i < order.size(); ++i) {
        const TextGlyph& g = glyphs[order[i]];
        std::memcpy(&positions[i * 12], g.corners, sizeof g.corners);
        cellCorners(g.glyph, &texCoords[i * 8]);
        if (groups.empty() || key(order[i - 1]) != key(order[i]))
            groups.push_back({slotOf[order[i]], {g.rgb[0], g.rgb[1], g.rgb[2]}, static_cast<GLint>(i * 4), 0});
        groups.back().vertices += 4;
    }
    return true;
}

void ModelTextDrawing::draw(const uint8_t* shown, size_t count) const {
    if (groups.empty()) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, coverage);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Blended by coverage, after the faces: the depth test hides text behind a face, and text
    // does not hide what lies behind its own blank texels.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    for (const Group& group : groups) {
        if (static_cast<size_t>(group.slot) < count && !shown[group.slot]) continue;
        glColor3ub(group.rgb[0], group.rgb[1], group.rgb[2]);
        glDrawArrays(GL_QUADS, group.first, group.vertices);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
