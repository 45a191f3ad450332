// What the reading of an opened model found, for the overlay, standard error and plexara-inspect:
// the file's name, its extent, what was not shown and why.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

struct ModelReport {
    std::string fileName;  // the file's own name, as the title and the overlay show it
    std::string error;     // not empty: the file could not be read ("Cannot open house.dxf: ...")
    // The file ends before its EOF line: one still being written, or cut short. Shown when
    // nothing else is, never in place of a complete version.
    bool incomplete = false;
    std::time_t readAt = 0;  // when the reading began (wall clock)
    // 64 bits everywhere: a file may claim more than a 32-bit long holds (Windows' long is).
    int64_t faces = 0;
    int64_t segments = 0;
    int insUnits = -1;  // the header's $INSUNITS (4 millimetres, 6 metres, ...); -1 when not given
    // The point an opened model's faces and segments are kept relative to, in the file's
    // coordinates: near the model, so that single precision keeps every corner's digits to a
    // tenth of a millimetre however far out a survey grid puts it. Zero on an axis the model
    // lies near.
    double origin[3] = {0, 0, 0};
    // Extent of every face's corners and segment's ends, relative to origin; empty while neither
    // was read.
    bool hasBounds = false;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    // Faces read, by the entity kind they came from ("3DFACE", "POLYFACE", "POLYGON MESH",
    // "MESH"; "... via INSERT" for those a block insert placed).
    std::map<std::string, int64_t> facesBySource;
    // Line segments read, by the entity kind they came from, the same way ("LINE", "ARC via INSERT").
    std::map<std::string, int64_t> segmentsBySource;
    // What was read but not drawn, with counts: entities by type ("LINE"), entities where they
    // are not drawn ("3DFACE in paper space"), and parts of entities ("POLYFACE edge records",
    // "faces in blocks no insert places").
    std::map<std::string, int64_t> skipped;
    // One line each for the user: what was left out and why, layers whose images failed, ...
    std::vector<std::string> notes;
};
