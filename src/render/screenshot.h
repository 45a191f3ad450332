// F12's pictures: where they go and under which name. In the current folder, named after the
// model, numbered from 1, and never over a file that is already there. A picture is written
// under a hidden temporary name first and takes its own name only when complete, so that a
// viewer stopped mid-save never leaves half a picture under a picture's name.
#pragma once

#include <cstdio>
#include <string>

// Numbers tried before giving up: far more pictures than anyone takes of one model.
constexpr int SCREENSHOT_NUMBER_LIMIT = 100000;

// "house" for house.dxf (any case of the ending), the whole name for other endings; "model"
// when nothing is left.
std::string screenshotStem(const std::string& modelPath);

// Creates the temporary file a picture of stem is written to (".stem-PID.png.part" in the
// current folder) and gives its name. Null, with errno's reason, when it cannot be made.
FILE* createScreenshotFile(const std::string& stem, std::string& temporaryName);

// Gives the complete temporary file the first of stem-1.png, stem-2.png, ... that names nothing
// yet, and that name. False, with errno's reason, when none can be taken (temporary stays).
bool publishScreenshot(const std::string& temporaryName, const std::string& stem, std::string& name);
