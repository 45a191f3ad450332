// The texture a layer's name spells: "data/" + name, its extension choosing the decoder.
#pragma once

#include <cstdint>

class TextureBudget;

// True when a texture was made and stored in texture. Names without a dot or with an extension
// other than bmp, jpg and jpeg give false with no message. With a budget, the texture is made
// only within it and charged to it.
bool loadLayerTexture(const char* name, uint32_t& texture, TextureBudget* budget = nullptr);
// The same from another folder (its path ends in '/', or is empty for the working folder).
bool loadLayerTexture(const char* folder, const char* name, uint32_t& texture,
                      TextureBudget* budget = nullptr);
