// TEXT, ATTRIB and ATTDEF: one line at its alignment points in its object coordinates, with its
// height, rotation, width factor, slant, mirroring and alignment. An ATTRIB or ATTDEF flagged
// invisible is not drawn. An ATTDEF shows its tag where it stands in the drawing itself; within
// a block only a constant one shows (its value), since every insert of the block shows its own
// ATTRIBs in place of the others, as CAD programs draw them.
#include <string>

#include "dxf/entity_context.h"
#include "dxf/object_axes.h"
#include "dxf/text/text_content.h"
#include "dxf/text/text_layout.h"

namespace {

enum class TextKind { text, attrib, attdef };

constexpr int32_t INVISIBLE = 1;
constexpr int32_t CONSTANT = 2;
constexpr int EMBEDDED_OBJECT = 101;  // an attribute's multiline form follows; its groups repeat ours

bool readLine(EntityContext& c, TextKind kind) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    TextPlacement p;
    std::string value, tag;
    int32_t flags = 0;
    bool embedded = false;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        embedded = embedded || code == EMBEDDED_OBJECT;
        if (embedded) continue;
        switch (code) {
        case 1: value.assign(groups.value()); break;
        case 2: tag.assign(groups.value()); break;
        case 10: case 20: case 30: p.first[code / 10 - 1] = groups.real(); break;
        case 11: case 21: case 31:
            p.second[code / 10 - 1] = groups.real();
            p.secondGiven = true;
            break;
        case 40: p.height = groups.real(); break;
        case 41: p.widthFactor = groups.real(); break;
        case 50: p.rotationDegrees = groups.real(); break;
        case 51: p.obliqueDegrees = groups.real(); break;
        case 70: if (kind != TextKind::text) flags = groups.integer(); break;
        case 71: p.generation = groups.integer(); break;
        case 72: p.horizontal = groups.integer(); break;
        // A TEXT's vertical alignment is 73; an attribute's 73 is its field length, its
        // alignment 74.
        case 73: if (kind == TextKind::text) p.vertical = groups.integer(); break;
        case 74: if (kind != TextKind::text) p.vertical = groups.integer(); break;
        case 210: case 220: case 230: p.extrusion[(code - 210) / 10] = groups.real(); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (flags & INVISIBLE) return groups.atEntityStart();
    if (kind == TextKind::attdef) {
        if (!c.inBlock()) value = tag;
        else if (!(flags & CONSTANT)) return groups.atEntityStart();
    }
    if (!c.drawable(e)) return groups.atEntityStart();
    PlacedText placed;
    placed.text = plainTextOfText(value);
    AlignX alignX;
    AlignY alignY;
    Transform transform = textTransform(p, glyphsOf(placed.text).size(), alignX, alignY);
    placed.quads = glyphQuads(placeGlyphs(placed.text, alignX, alignY, 0), transform);
    double x[3], y[3], z[3];
    objectAxes(p.extrusion, x, y, z);
    objectToWorld(x, y, z, p.first, placed.insert);
    placed.height = textHeight(p.height);
    c.emitText(e, e.colour, std::move(placed));
    return groups.atEntityStart();
}

}  // namespace

bool readText(EntityContext& c) { return readLine(c, TextKind::text); }
bool readAttrib(EntityContext& c) { return readLine(c, TextKind::attrib); }
bool readAttdef(EntityContext& c) { return readLine(c, TextKind::attdef); }
