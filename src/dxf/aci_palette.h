// The AutoCAD Colour Index: the 255 colours a DXF file names by number (group 62), as CAD
// programs show them.
#pragma once

#include <cstdint>

constexpr int ACI_BY_BLOCK = 0;
constexpr int ACI_BY_LAYER = 256;

// The RGB colour of index 1 to 255; false (rgb unchanged) for any other number.
bool aciColour(int index, uint8_t rgb[3]);
