// F12's pictures: where they go and under which name. In the current folder, named after the
// model, numbered from 1, and never over a file that is already there.
#pragma once

#include <cstdio>
#include <string>

// Numbers tried before giving up: far more pictures than anyone takes of one model.
constexpr int SCREENSHOT_NUMBER_LIMIT = 100000;

// "house" for house.dxf (any case of the ending), the whole name for other endings; "model"
// when nothing is left.
std::string screenshotStem(const std::string& modelPath);

// Creates the first of stem-1.png, stem-2.png, ... in the current folder that names nothing yet,
// and gives its name. Null, with errno's reason, when none can be made.
FILE* createScreenshotFile(const std::string& stem, std::string& name);
