// An opened model's texts on screen: each glyph a quad textured from the overlay's glyph sheet,
// in its text's colour, unlit, one client array drawn per colour. The sheet's grey levels are
// the glyphs' coverage: a texture of their own holds them as alpha, which blends the text's
// colour over what is drawn, so that text shows in its own colour over any background, fades
// when far rather than flickering, and hides behind the faces in front of it.
//
// Contract: build and draw need the GL context that made the font texture current; the
// destructor deletes the coverage texture, and so needs it too.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct ModelTexts;

class ModelTextDrawing {
public:
    ModelTextDrawing() = default;
    ~ModelTextDrawing();
    ModelTextDrawing(const ModelTextDrawing&) = delete;
    ModelTextDrawing& operator=(const ModelTextDrawing&) = delete;

    // The glyphs of `texts` grouped by layer and colour, and, once, the coverage texture from the
    // sheet.
    // False when there are more glyphs than one draw call takes or the sheet cannot be read
    // back: then nothing is drawn.
    bool build(const ModelTexts& texts, GLuint glyphSheet);
    // Drawn after the faces, but for the layers `shown` hides (by slot; a slot past `count` is
    // shown). Leaves texturing on, blending off, depth writes on, the colour white and no array
    // enabled.
    void draw(const uint8_t* shown, size_t count) const;
    size_t glyphCount() const { return positions.size() / 12; }
    size_t groupCount() const { return groups.size(); }

private:
    bool makeCoverage(GLuint glyphSheet);

    struct Group {
        int slot;
        uint8_t rgb[3];
        GLint first;  // its first vertex
        GLsizei vertices;
    };
    GLuint coverage = 0;
    std::vector<Group> groups;
    std::vector<float> positions;  // four corners a glyph, x y z each
    std::vector<float> texCoords;  // four corners a glyph, s t each
};
