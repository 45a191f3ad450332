// What the reading of an opened model found, for the overlay, standard error and plexara-inspect:
// the file's name, its extent, what was not shown and why.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ModelReport {
    std::string fileName;  // the file's own name, as the title and the overlay show it
    std::string error;     // not empty: the file could not be read ("Cannot open house.dxf: ...")
    long faces = 0;
    // Extent of every face's corners, model coordinates; empty while no face was read.
    bool hasBounds = false;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    // Faces read, by the entity kind they came from ("3DFACE", ...).
    std::map<std::string, long> facesBySource;
    // Entities read but not drawn, by type, with counts.
    std::map<std::string, long> skipped;
    // One line each for the user: what was left out and why, layers whose images failed, ...
    std::vector<std::string> notes;
};
