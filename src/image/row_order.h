// Row order of decoded images: files store top-down or bottom-up, textures want bottom-up.
#pragma once

#include <cstdint>

// Reverses the order of height rows of rowBytes bytes each, in place.
void reverseRows(uint8_t* pixels, int32_t height, uint64_t rowBytes);
