// SDL backend: the cursor.
//
// Implements: the cursor's display count (starts at 0, the cursor shows while it is >= 0),
// applied with SDL's cursor switch, and the pointer position in screen coordinates through
// SDL's global mouse state and global warp, or through the tools' virtual pointer.
// Does not: confine or capture the pointer.
#include "platform/sdl/backend.h"
#include "platform/backends/tool_switches.h"

namespace platform {

namespace {
int displayCount = 0;
}

int showCursor(bool show) {
    displayCount += show ? 1 : -1;
    // SDL forgets a cursor switch made before video starts, so start it first.
    if (sdl::startVideo()) SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}

bool getCursorPos(Point& point) {
    Point* virtualPoint = nullptr;
    if (tool::virtualPointer(virtualPoint)) {
        point = *virtualPoint;
        return true;
    }
    if (!sdl::startVideo()) return false;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return true;
}

bool setCursorPos(int x, int y) {
    Point* virtualPoint = nullptr;
    if (tool::virtualPointer(virtualPoint)) {
        *virtualPoint = {x, y};
        return true;
    }
    if (!sdl::startVideo()) return false;
    return SDL_WarpMouseGlobal(x, y) == 0;
}

}  // namespace platform
