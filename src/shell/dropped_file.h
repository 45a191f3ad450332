// A file dropped on the window: recorded by the window procedure, opened between frames.
#pragma once

#include <string>

// The path of the last file dropped and not yet opened; empty when there is none.
extern std::string droppedFile;

// Opens the dropped file, if any, as the opened model: in place of an opened model (framed anew,
// the title after it), or in place of the scene, whose window is then made anew for a model as
// at a start with a model. A file that cannot be read leaves what is shown: an opened model says
// why in the overlay, the scene in a box, the scene's way. False only when a window made anew
// could not be had (reported and cleaned up, as a failed start is).
bool openDroppedFile();
