#include "app/tool_gl_context.h"

#include <cstdlib>

#include "platform/tool_controls.h"

using namespace platform;

namespace {

// Without any of these SDL has no video driver to try, and says so less plainly.
bool displayPossible() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

HiddenGlContext::HiddenGlContext(const char* className, int width, int height, int colorBits)
    : className(className) {
    if (!make(width, height, colorBits)) tearDown();
}

HiddenGlContext::~HiddenGlContext() { tearDown(); }

bool HiddenGlContext::make(int width, int height, int colorBits) {
    if (!displayPossible()) return failure = "no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen)", false;
    const char* why = "";
    if (!readyForGraphics(why)) return failure = why, false;
    setWindowsHidden(true);
    WindowClass windowClass = {CS_HREDRAW | CS_VREDRAW | CS_OWNDC, defWindowProc, moduleInstance(), 0, 0,
                               className};
    if (!(classRegistered = registerClass(windowClass)))
        return failure = "cannot register the window class", false;
    const uint32_t style = WS_OVERLAPPEDWINDOW, exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    Rect rect = {0, 0, width, height};
    adjustWindowRectEx(rect, style, false, exStyle);
    window = createWindow(exStyle, className, "Plexara (hidden)", style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                          0, rect.right - rect.left, rect.bottom - rect.top, moduleInstance());
    if (!window) return failure = "cannot create a window", false;
    if (!(device = getDC(window))) return failure = "no device context", false;
    const PixelFormatDescriptor descriptor = pixelFormatRequest(colorBits, 16);
    int format = choosePixelFormat(device, descriptor);
    if (!format) return failure = "no pixel format", false;
    if (!setPixelFormat(device, format, descriptor)) return failure = "cannot set the pixel format", false;
    if (!(context = createContext(device))) return failure = "cannot create a GL context", false;
    if (!makeCurrent(device, context)) return failure = "cannot make the GL context current", false;
    return true;
}

void HiddenGlContext::tearDown() {
    if (context) {
        makeCurrent(nullptr, nullptr);
        deleteContext(context);
        context = nullptr;
    }
    if (device) releaseDC(window, device);
    device = nullptr;
    if (window) destroyWindow(window);
    window = nullptr;
    if (classRegistered) unregisterClass(className, moduleInstance());
    classRegistered = false;
}
