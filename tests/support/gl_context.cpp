#include "gl_context.h"

#include <cstdlib>

#include "platform/tool_controls.h"

namespace {

constexpr const char* className = "PlexaraGlTest";

intptr_t testWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
    return platform::defWindowProc(window, message, wParam, lParam);
}

bool displayPossible() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

GlContext::GlContext(int width, int height, int colorBits) : width(width), height(height) {
    // A half-made context is taken down at once, so ok() is false and nothing is current.
    if (!make(colorBits)) tearDown();
}

bool GlContext::make(int colorBits) {
    using namespace platform;
    if (!displayPossible()) {
        failure = "no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen)";
        return false;
    }
    setWindowsHidden(true);
    WindowClass windowClass = {CS_HREDRAW | CS_VREDRAW | CS_OWNDC, testWindowProc,
                               moduleInstance(), 0, 0, className};
    if (!(classRegistered = registerClass(windowClass))) {
        failure = "cannot register the test window class";
        return false;
    }
    Rect rect = {0, 0, width, height};
    adjustWindowRectEx(rect, WS_OVERLAPPEDWINDOW, false, WS_EX_APPWINDOW);
    window = createWindow(WS_EX_APPWINDOW, className, "GL test context",
                          WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                          rect.right - rect.left, rect.bottom - rect.top, moduleInstance());
    if (!window) return failure = "cannot create a window", false;
    if (!(device = getDC(window))) return failure = "no device context", false;
    PixelFormatDescriptor descriptor = {};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<uint8_t>(colorBits);
    descriptor.cDepthBits = 16;
    int format = choosePixelFormat(device, descriptor);
    if (!format) return failure = "no pixel format", false;
    if (!setPixelFormat(device, format, descriptor))
        return failure = "cannot set the pixel format", false;
    if (!(context = createContext(device))) return failure = "cannot create a GL context", false;
    if (!makeCurrent(device, context)) return failure = "cannot make the GL context current", false;
    return true;
}

GlContext::~GlContext() { tearDown(); }

void GlContext::tearDown() {
    using namespace platform;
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
