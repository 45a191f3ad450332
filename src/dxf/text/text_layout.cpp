// Glyphs laid out in font units, and texts' transforms from font units to the world.
#include "dxf/text/text_layout.h"

#include <cmath>
#include <numbers>

#include "dxf/object_axes.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREES = PI / 180;

// Decodes UTF-8 that text_content.h made valid; a stray byte counts as one character.
char32_t nextCharacter(std::string_view text, size_t& at) {
    auto lead = static_cast<uint8_t>(text[at]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && lead < 0xC0) length = 1;
    if (at + length > text.size()) length = text.size() - at;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<uint8_t>(text[at + i]) & 0x3F);
    at += length;
    return c;
}

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Font units (x along the line, y across it) to object coordinates: scaled, slanted, rotated,
// moved to the point (its z the elevation), then the object axes of the extrusion.
Transform planeTransform(const double point[3], double angle, double scaleX, double scaleY, double slant,
                         const double extrusion[3]) {
    double c = std::cos(angle), s = std::sin(angle);
    Transform plane = identityTransform();
    plane.m[0][0] = c * scaleX;
    plane.m[0][1] = c * scaleY * slant - s * scaleY;
    plane.m[1][0] = s * scaleX;
    plane.m[1][1] = s * scaleY * slant + c * scaleY;
    for (int axis = 0; axis < 3; ++axis) plane.m[axis][3] = finiteOr(point[axis], 0);
    double x[3], y[3], z[3];
    objectAxes(extrusion, x, y, z);
    Transform axes = identityTransform();
    for (int row = 0; row < 3; ++row) {
        axes.m[row][0] = x[row];
        axes.m[row][1] = y[row];
        axes.m[row][2] = z[row];
    }
    return compose(axes, plane);
}

}  // namespace

double textHeight(double height) { return std::isfinite(height) && height > 0 ? height : DEFAULT_TEXT_HEIGHT; }

uint8_t glyphOf(char32_t c) {
    // U+00C0 to U+00FF without their accents (x and / for the signs of multiplication and
    // division among them).
    static const char LATIN_LETTERS[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    if (c >= 0xC0 && c <= 0xFF) c = static_cast<unsigned char>(LATIN_LETTERS[c - 0xC0]);
    return static_cast<uint8_t>(c >= 32 && c < 127 ? c - 32 : '?' - 32);
}

int piecesOf(char32_t c, GlyphPiece pieces[2]) {
    auto piece = [](char glyph, float dx, float dy, float size) {
        return GlyphPiece{static_cast<uint8_t>(glyph - 32), dx, dy, size};
    };
    switch (c) {
    case U'\u00B0':  // a small o whose top meets the capitals'
        pieces[0] = piece('o', 2, 8, 0.55f);
        return 1;
    case U'\u00B1':
        pieces[0] = piece('+', 0, 1, 1);
        pieces[1] = piece('_', 0, 3, 1);
        return 2;
    case U'\u2300': case U'\u00D8': case U'\u00F8':
        pieces[0] = piece(c == U'\u00F8' ? 'o' : 'O', 0, 0, 1);
        pieces[1] = piece('/', 0, 0, 1);
        return 2;
    default:
        pieces[0] = {glyphOf(c), 0, 0, 1};
        return 1;
    }
}

std::vector<uint8_t> glyphsOf(std::string_view utf8) {
    std::vector<uint8_t> glyphs;
    for (size_t at = 0; at < utf8.size();) glyphs.push_back(glyphOf(nextCharacter(utf8, at)));
    return glyphs;
}

std::vector<PlacedGlyph> placeGlyphs(std::string_view text, AlignX alignX, AlignY alignY, double lineStep) {
    std::vector<std::string_view> lines;
    for (size_t at = 0;;) {
        size_t feed = text.find('\n', at);
        lines.push_back(text.substr(at, feed == std::string_view::npos ? std::string_view::npos : feed - at));
        if (feed == std::string_view::npos) break;
        at = feed + 1;
    }
    double lastBaseline = -lineStep * static_cast<double>(lines.size() - 1);
    double rise = 0;  // how far the first baseline lies above the alignment point
    switch (alignY) {
    case AlignY::baseline: rise = 0; break;
    case AlignY::bottom: rise = FONT_DESCENT - lastBaseline; break;
    case AlignY::middle: rise = -FONT_CAP_HEIGHT / 2; break;
    case AlignY::top: rise = -FONT_CAP_HEIGHT; break;
    case AlignY::mtextTop: rise = -FONT_CAP_HEIGHT; break;
    case AlignY::mtextMiddle: rise = -(FONT_CAP_HEIGHT + lastBaseline) / 2; break;
    case AlignY::mtextBottom: rise = -lastBaseline; break;
    }
    std::vector<PlacedGlyph> placed;
    for (size_t row = 0; row < lines.size(); ++row) {
        size_t lineStart = static_cast<size_t>(lines[row].data() - text.data());
        double width = FONT_ADVANCE * static_cast<double>(glyphsOf(lines[row]).size());
        double x = alignX == AlignX::left ? 0 : alignX == AlignX::centre ? -width / 2 : -width;
        double y = rise - lineStep * static_cast<double>(row) - FONT_BASELINE;
        for (size_t at = 0; at < lines[row].size();) {
            size_t source = lineStart + at;
            GlyphPiece pieces[2];
            int count = piecesOf(nextCharacter(lines[row], at), pieces);
            for (int i = 0; i < count; ++i)
                if (pieces[i].glyph != 0)
                    placed.push_back({pieces[i].glyph, static_cast<float>(x + pieces[i].dx),
                                      static_cast<float>(y + pieces[i].dy), pieces[i].size, source});
            x += FONT_ADVANCE;
        }
    }
    return placed;
}

std::vector<GlyphQuad> glyphQuads(const std::vector<PlacedGlyph>& glyphs, const Transform& transform) {
    static constexpr double CORNERS[4][2] = {{0, 0}, {FONT_CELL, 0}, {FONT_CELL, FONT_CELL}, {0, FONT_CELL}};
    std::vector<GlyphQuad> quads(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        quads[i].glyph = glyphs[i].glyph;
        for (int k = 0; k < 4; ++k) {
            double at[3] = {glyphs[i].x + CORNERS[k][0] * glyphs[i].size, glyphs[i].y + CORNERS[k][1] * glyphs[i].size, 0};
            applyTransform(transform, at, quads[i].corners[k]);
        }
    }
    return quads;
}

std::string wrapLines(std::string_view text, double width) {
    if (!(width > 0)) return std::string(text);
    std::string out;
    double lineWidth = 0;  // of the line being written, font units
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        double wordWidth = FONT_ADVANCE * static_cast<double>(glyphsOf(word).size());
        if (lineWidth > 0 && lineWidth + FONT_ADVANCE + wordWidth > width) {
            out += '\n';
            lineWidth = 0;
        } else if (at > 0 && text[at - 1] == ' ') {
            out += ' ';
            lineWidth += FONT_ADVANCE;
        }
        out += word;
        lineWidth += wordWidth;
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            lineWidth = 0;
        }
        at = end + 1;
    }
    return out;
}

Transform textTransform(const TextPlacement& p, size_t glyphCount, AlignX& alignX, AlignY& alignY) {
    double unit = textHeight(p.height) / FONT_CAP_HEIGHT;
    double widthFactor = std::isfinite(p.widthFactor) && p.widthFactor > 0 ? p.widthFactor : 1;
    double scaleX = unit * widthFactor, scaleY = unit;
    double angle = finiteOr(p.rotationDegrees, 0) * DEGREES;
    const double* point = p.first;
    alignX = AlignX::left;
    alignY = AlignY::baseline;
    double dx = p.second[0] - p.first[0], dy = p.second[1] - p.first[1];
    double span = std::hypot(dx, dy);
    bool between = (p.horizontal == 3 || p.horizontal == 5) && p.secondGiven && std::isfinite(span) && span > 0;
    if (between) {
        // Aligned (3) and fit (5) fill the line from the first point to the second: aligned keeps
        // the width factor and scales the height with the width, fit keeps the height.
        double width = FONT_ADVANCE * static_cast<double>(glyphCount > 0 ? glyphCount : 1);
        angle = std::atan2(dy, dx);
        scaleX = span / width;
        if (p.horizontal == 3) scaleY = scaleX / widthFactor;
    } else if (p.horizontal != 0 || p.vertical != 0) {
        if (p.secondGiven) point = p.second;
        alignX = p.horizontal == 2 ? AlignX::right : p.horizontal == 1 || p.horizontal == 4 ? AlignX::centre : AlignX::left;
        alignY = p.horizontal == 4 ? AlignY::middle
               : p.vertical == 1   ? AlignY::bottom
               : p.vertical == 2   ? AlignY::middle
               : p.vertical == 3   ? AlignY::top
                                   : AlignY::baseline;
    }
    if (p.generation & 2) scaleX = -scaleX;
    if (p.generation & 4) scaleY = -scaleY;
    double slant = std::tan(finiteOr(p.obliqueDegrees, 0) * DEGREES);
    if (!std::isfinite(slant) || std::fabs(slant) > 10) slant = 0;
    double elevated[3] = {point[0], point[1], p.first[2]};
    return planeTransform(elevated, angle, scaleX, scaleY, slant, p.extrusion);
}

MtextLayout mtextLayout(const MtextPlacement& p) {
    double unit = textHeight(p.height) / FONT_CAP_HEIGHT;
    MtextLayout layout;
    int attachment = p.attachment >= 1 && p.attachment <= 9 ? p.attachment : 1;
    int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    layout.alignX = column == 0 ? AlignX::left : column == 1 ? AlignX::centre : AlignX::right;
    layout.alignY = row == 0 ? AlignY::mtextTop : row == 1 ? AlignY::mtextMiddle : AlignY::mtextBottom;
    double spacing = std::isfinite(p.lineSpacing) && p.lineSpacing > 0 ? p.lineSpacing : 1;
    layout.lineStep = FONT_CAP_HEIGHT * 5 / 3 * spacing;  // CAD programs' line pitch
    layout.wrapWidth = std::isfinite(p.width) && p.width > 0 ? p.width / unit : 0;
    // The point and the direction are world coordinates: set the text in the object axes at
    // the origin, then move it to the point.
    double x[3], y[3], z[3];
    objectAxes(p.extrusion, x, y, z);
    // The direction is the given one, else the rotation's from the world's x axis (as CAD
    // programs write it out for a mirrored plane too), each as it lies in the text's plane; a
    // rotation whose direction leaves the plane turns the object x axis instead.
    double angle = finiteOr(p.rotationDegrees, 0) * DEGREES;
    double rotated[3] = {std::cos(angle), std::sin(angle), 0};
    const double* direction = p.directionGiven ? p.direction : rotated;
    double along = 0, across = 0;
    for (int axis = 0; axis < 3; ++axis) {
        along += direction[axis] * x[axis];
        across += direction[axis] * y[axis];
    }
    if (std::isfinite(along) && std::isfinite(across) && std::hypot(along, across) > 1e-9) angle = std::atan2(across, along);
    double origin[3] = {0, 0, 0};
    layout.transform = planeTransform(origin, angle, unit, unit, 0, p.extrusion);
    for (int axis = 0; axis < 3; ++axis) layout.transform.m[axis][3] = finiteOr(p.point[axis], 0);
    return layout;
}
