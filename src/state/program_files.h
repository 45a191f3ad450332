// Where the program's own files come from and which model it shows: process-wide, set before
// the first window by the command line (and again when a file is dropped on the window).
#pragma once

#include <string>

struct ProgramFiles {
    // init.txt and font.bmp (and for the scene 1.dxf and its images); ends in '/'.
    std::string dataFolder = "data/";
    // An opened model's path; empty for the no-argument start, which shows data/1.dxf.
    std::string openedModel;
};
extern ProgramFiles Files;

inline bool modelOpened() { return !Files.openedModel.empty(); }
inline std::string dataFile(const char* name) { return Files.dataFolder + name; }
