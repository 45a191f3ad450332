// Small image files written by tests: 24-bit BMPs and JPEGs of every colour space libjpeg hands
// out, from pixel rows given bottom row first (as the decoders return them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb: width * height * 3 bytes, bottom row first. False when the file cannot be written.
bool writeBmp24(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

enum class JpegSpace { rgb, grey, cmyk, ycck };
// samples: width * height * components (3, 1, 4, 4), bottom row first; quality 100.
bool writeJpeg(const std::string& path, int width, int height, JpegSpace space,
               const std::vector<uint8_t>& samples);

// The same value repeated for every pixel of a width × height image.
std::vector<uint8_t> filled(int width, int height, const std::vector<uint8_t>& pixel);
