// Puts the process-wide state of the program (flags, settings, program files, key table, window layer) and
// the platform double back to how a fresh process starts.
#pragma once

#include <string>
#include <vector>

void resetProgramState();
// Destroys a Viewer and window a test left open, so the next test starts clean.
void closeAnyWindow();
// The recorded platform calls from the end: the last n, in order.
std::vector<std::string> lastCalls(size_t n);
std::vector<std::string> boxTexts();
