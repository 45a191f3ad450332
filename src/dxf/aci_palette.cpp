// The palette's 240 shades (10 to 249) follow one rule: 24 hues 15 degrees apart, each in five
// brightnesses, each of those full and half saturated; the rest are named colours and greys.
#include "dxf/aci_palette.h"

namespace {

constexpr uint8_t NAMED[10][3] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0},   {0, 255, 0},
                                  {0, 255, 255},   {0, 0, 255},   {255, 0, 255},   {255, 255, 255},
                                  {128, 128, 128}, {192, 192, 192}};
constexpr uint8_t GREYS[6] = {51, 91, 132, 173, 214, 255};
constexpr int BRIGHTNESS[5] = {255, 204, 153, 127, 76};
constexpr int HUES_PER_SIXTH = 4;  // a sixth of the circle, red to yellow and so on

// Index 10 + 10 h + s: hue h (0 to 23), brightness s / 2, half saturated when s is odd.
void shade(int index, uint8_t rgb[3]) {
    int hue = (index - 10) / 10, step = (index - 10) % 10;
    int high = BRIGHTNESS[step / 2];
    int low = step % 2 ? high / 2 : 0;
    int sixth = hue / HUES_PER_SIXTH, within = hue % HUES_PER_SIXTH;
    int rising = low + (high - low) * within / HUES_PER_SIXTH;
    int falling = low + (high - low) * (HUES_PER_SIXTH - within) / HUES_PER_SIXTH;
    const int channels[6][3] = {{high, rising, low}, {falling, high, low}, {low, high, rising},
                                {low, falling, high}, {rising, low, high}, {high, low, falling}};
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(channels[sixth][c]);
}

}  // namespace

bool aciColour(int index, uint8_t rgb[3]) {
    if (index < 1 || index > 255) return false;
    if (index < 10) {
        for (int c = 0; c < 3; ++c) rgb[c] = NAMED[index][c];
    } else if (index < 250) {
        shade(index, rgb);
    } else {
        rgb[0] = rgb[1] = rgb[2] = GREYS[index - 250];
    }
    return true;
}
