// Win32 backend: the cursor.
//
// Implements: ShowCursor and its display count, GetCursorPos and SetCursorPos in screen
// coordinates, or the tools' virtual pointer.
// Does not: confine the pointer (ClipCursor); the program holds it at the centre itself.
#include "platform/win32/backend.h"
#include "platform/backends/tool_switches.h"

namespace platform {

int showCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

bool getCursorPos(Point& point) {
    Point* virtualPoint = nullptr;
    if (tool::virtualPointer(virtualPoint)) {
        point = *virtualPoint;
        return true;
    }
    POINT native;
    if (!GetCursorPos(&native)) return false;
    point = {native.x, native.y};
    return true;
}

bool setCursorPos(int x, int y) {
    Point* virtualPoint = nullptr;
    if (tool::virtualPointer(virtualPoint)) {
        *virtualPoint = {x, y};
        return true;
    }
    return SetCursorPos(x, y) != 0;
}

}  // namespace platform
