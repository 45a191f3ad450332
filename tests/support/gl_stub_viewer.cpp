// TEMPORARY stand-in for the Viewer's construction and the frame timer until they land on main;
// delete it then. Owns its font like the real one.
#include "render/bitmap_font.h"
#include "render/frame_timer.h"
#include "render/viewer.h"
#include "shell/settings.h"

StartupSettings Settings;

FrameTimer::FrameTimer() : frequency(0), secondsPerTick(0), startMs(0), useCounter(false), startCount(0) {}
Viewer::Viewer() {}
Viewer::~Viewer() { delete font; }
