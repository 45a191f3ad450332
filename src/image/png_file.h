// PNG files of pictures read back from the GL colour buffer: the tools' frames and the viewer's
// screenshots go through this one writer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Writes width x height RGB pixels, rows packed and bottom row first (as glReadPixels gives
// them), as an 8-bit RGB PNG with the top row first, into a file open for writing (which the
// caller closes). False when the picture is empty or the file cannot take it.
bool writePng(FILE* file, int width, int height, const std::vector<unsigned char>& rgbBottomUp);

// The same into the file at path, made or replaced. False with a reason when it cannot.
bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgbBottomUp, std::string& error);

// The current GL context's back buffer: width x height RGB, bottom row first.
std::vector<unsigned char> readBackBuffer(int width, int height);
