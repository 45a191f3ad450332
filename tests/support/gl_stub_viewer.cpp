// TEMPORARY stand-in for the Viewer's construction until it lands on main; delete it then.
// Owns its font like the real one.
#include "render/bitmap_font.h"
#include "render/viewer.h"

Viewer::Viewer() {}
Viewer::~Viewer() { delete font; }
