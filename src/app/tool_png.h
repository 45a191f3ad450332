// PNG files of frames read back from the GL colour buffer.
#pragma once

#include <string>
#include <vector>

// Writes width x height RGB pixels, rows packed and bottom row first (as glReadPixels gives
// them), as an 8-bit RGB PNG with the top row first. False with a reason when it cannot.
bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgbBottomUp, std::string& error);

// The current GL context's back buffer: width x height RGB, bottom row first.
std::vector<unsigned char> readBackBuffer(int width, int height);
