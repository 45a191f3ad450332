// TEMPORARY: a hidden SDL window with a current GL context for GL tests, until the SDL
// backend's own test helper lands on main; delete it then.
#pragma once

bool openStubGlContext(int width, int height);
void closeStubGlContext();
