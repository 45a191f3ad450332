// Image files turned into GL textures on the current rendering context.
//
// Each returns true with a new texture name stored in *texture (left bound to GL_TEXTURE_2D),
// or shows "Chyba načítania obrázka." with the path as caption and returns false, leaving
// *texture unchanged and no texture name behind: when the file cannot be decoded, when its
// pixels pass the budget given, or when GL or GLU refuse the upload (out of memory, say).
// No texture is larger than 4096 or GL's maximum on a side: larger pictures are decoded smaller.
#pragma once

#include <cstdint>

class TextureBudget;

bool createFontTexture(const char* path, uint32_t* texture);
bool createMipmapTextureFromBmp(const char* path, uint32_t* texture);
bool createMipmapTextureFromJpeg(const char* path, uint32_t* texture);

// The same, charged to a budget shared by the textures of one model (null for none).
bool createMipmapTextureFromBmp(const char* path, uint32_t* texture, TextureBudget* budget);
bool createMipmapTextureFromJpeg(const char* path, uint32_t* texture, TextureBudget* budget);
