// MTEXT: lines of text (its value in 3 chunks, then 1) at its insertion point in world
// coordinates, in the plane of its extrusion direction, along its direction or rotation, with its
// height, line spacing, attachment and the width its lines wrap at; its inline formatting is
// taken out but for its colours. Past group 101 (an embedded object: column and fill data) the codes mean other
// things and are passed over.
#include <string>

#include "dxf/entity_context.h"
#include "dxf/text/text_content.h"
#include "dxf/text/text_layout.h"

namespace {

constexpr int EMBEDDED_OBJECT = 101;

// Each glyph in the inline colour its character falls under.
void takeColours(const std::vector<InlineColour>& colours, const std::vector<PlacedGlyph>& glyphs, PlacedText& placed) {
    if (colours.empty()) return;
    std::vector<int32_t> indexOf;  // of each run among the text's colours; -1 for its own
    for (const InlineColour& run : colours) {
        if (run.kind == InlineColour::Kind::entity) {
            indexOf.push_back(-1);
            continue;
        }
        // \c gives red in the low byte.
        int32_t bgr = run.value;
        int32_t rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
        indexOf.push_back(static_cast<int32_t>(placed.colours.size()));
        placed.colours.push_back(run.kind == InlineColour::Kind::index ? colourFromIndex(run.value) : colourFromTrueColour(rgb));
    }
    size_t run = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        while (run < colours.size() && colours[run].at <= glyphs[i].source) ++run;
        placed.quads[i].colour = run == 0 ? -1 : indexOf[run - 1];
    }
}

}  // namespace

bool readMtext(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    MtextPlacement p;
    std::string value, last;
    bool embedded = false;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        embedded = embedded || code == EMBEDDED_OBJECT;
        if (embedded) continue;
        switch (code) {
        case 1: last.assign(groups.value()); break;
        case 3: value.append(groups.value()); break;
        case 10: case 20: case 30: p.point[code / 10 - 1] = groups.real(); break;
        case 11: case 21: case 31:
            p.direction[code / 10 - 1] = groups.real();
            p.directionGiven = true;
            break;
        case 40: p.height = groups.real(); break;
        case 41: p.width = groups.real(); break;
        case 44: p.lineSpacing = groups.real(); break;
        case 50: p.rotationDegrees = groups.real(); break;
        case 71: p.attachment = groups.integer(); break;
        case 210: case 220: case 230: p.extrusion[(code - 210) / 10] = groups.real(); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    value += last;
    MtextLayout layout = mtextLayout(p);
    PlacedText placed;
    std::vector<InlineColour> colours;
    // Wrapping puts line feeds where blanks were: the colours' byte offsets stay right.
    placed.text = wrapLines(plainTextOfMtext(value, &colours), layout.wrapWidth);
    std::vector<PlacedGlyph> glyphs = placeGlyphs(placed.text, layout.alignX, layout.alignY, layout.lineStep);
    placed.quads = glyphQuads(glyphs, layout.transform);
    takeColours(colours, glyphs, placed);
    for (int axis = 0; axis < 3; ++axis) placed.insert[axis] = p.point[axis];
    placed.height = textHeight(p.height);
    c.emitText(e, e.colour, std::move(placed));
    return groups.atEntityStart();
}
