#include "image/row_order.h"

#include <algorithm>

void reverseRows(uint8_t* pixels, int32_t height, uint64_t rowBytes) {
    if (height < 2) return;
    uint8_t* top = pixels;
    uint8_t* bottom = pixels + (static_cast<uint64_t>(height) - 1) * rowBytes;
    for (; top < bottom; top += rowBytes, bottom -= rowBytes) std::swap_ranges(top, top + rowBytes, bottom);
}
