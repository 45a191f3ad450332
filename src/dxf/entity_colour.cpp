/*
 * Turns the two ways a group states a colour into an EntityColour; an index neither BYBLOCK nor in
 * the palette keeps the byLayer default.
 */
#include "dxf/entity_colour.h"

#include "dxf/aci_palette.h"

EntityColour colourFromIndex(int32_t index) {
    EntityColour colour;
    if (index == ACI_BY_BLOCK) {
        colour.kind = EntityColour::Kind::byBlock;
    } else if (aciColour(index, colour.rgb.value)) {
        colour.kind = EntityColour::Kind::given;
    }
    return colour;
}

EntityColour colourFromTrueColour(int32_t value) {
    EntityColour colour;
    colour.kind = EntityColour::Kind::given;
    auto bits = static_cast<uint32_t>(value);
    // 0x01FF8000 gives 255, 128, 0.
    colour.rgb = {{static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)}};
    return colour;
}
