// Startup settings from init.txt in the data folder ("data/init.txt" for the scene).
//
// Contract: reads the file once, in binary mode, 99 characters a line at most (the rest of a
// longer line is a line of its own). Safe on any input: malformed lines are ignored, nothing is
// written outside the fixed buffers. Never shows a message.
#pragma once

#include <cstdio>

struct StartupSettings {
    int width = 800;
    int height = 600;
    int colorBits = 16;
};
extern StartupSettings Settings;

// Fills Settings, fullscreen and useEnglish from init.txt in the data folder. Returns true when
// the user is to be asked about full-screen mode: a fullscreen value begins with M, or the file
// is missing for the scene (for an opened model a missing file means a window, unasked).
bool readSettings();

// Reads the next line (at most capacity - 1 characters) into line and splits it into key and
// value. False at the end of the file or on a read error (line made empty, key/value untouched).
bool splitSettingsLine(char* line, FILE* file, char* key, char* value, int capacity);
