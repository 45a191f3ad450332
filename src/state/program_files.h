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

// Shows the model at path, with the program's own files from programDataFolder().
void openModel(const std::string& path);

// Where an opened model's program files are: ./data/ when the current folder has one with the
// font sheet in it (the one file the viewer cannot do without); otherwise the data folder
// installed with the program (<prefix>/share/plexara/data/ for <prefix>/bin/plexara), or the
// source tree's data/ for a program that runs from its build folder. Ends in '/'.
std::string programDataFolder();

// For the viewer started with nothing to open: where the current folder holds nothing named
// data (a start from the desktop's menu, or from any other folder), enters the folder that
// holds the data folder installed with the program (or the source tree, for a program run
// from its build folder), so that the bundled scene is shown. A current folder with data/ is
// left as it is. False, with errno's reason, when that folder cannot be entered.
bool enterBundledSceneFolder();

// The last component of a path: the file's own name, as the title and the overlay show it.
std::string fileNameOf(const std::string& path);
