// The colour an entity asks for (groups 62 and 420) and the colour its faces are drawn in once
// their layer and the insert that places them are known.
#pragma once

#include <cstdint>

struct Rgb {
    uint8_t value[3];
};

struct EntityColour {
    enum class Kind : uint8_t { byLayer, byBlock, given };
    Kind kind = Kind::byLayer;
    Rgb rgb = {{0, 0, 0}};
};

// Group 62: 0 BYBLOCK, 256 BYLAYER, 1 to 255 the palette's; anything else is read as BYLAYER.
EntityColour colourFromIndex(int32_t index);
// Group 420: 0xRRGGBB (higher bits ignored).
EntityColour colourFromTrueColour(int32_t value);

// What a face of this colour is drawn in: its own, its layer's (when the layer has one), or
// the colour of the insert that places it.
inline Rgb resolveColour(const EntityColour& colour, const Rgb* layerColour, const Rgb& blockColour,
                         const Rgb& fallback) {
    switch (colour.kind) {
    case EntityColour::Kind::given: return colour.rgb;
    case EntityColour::Kind::byBlock: return blockColour;
    case EntityColour::Kind::byLayer: break;
    }
    return layerColour ? *layerColour : fallback;
}
