// Win32 backend: device contexts, pixel formats and GL rendering contexts.
//
// Implements: getDC/releaseDC (one device context per window, fetched once, as with CS_OWNDC),
// ChoosePixelFormat and SetPixelFormat with the program's descriptor, WGL contexts
// (wglCreateContext leaves the current context alone, as the program expects), making them
// current, SwapBuffers, and wglGetProcAddress for what GL 1.1's library does not export.
// Does not: ask for a context of a later GL version (wglCreateContextAttribsARB): the program
// draws with GL 1.1's fixed function, which the context WGL makes always has.
#include <algorithm>
#include <vector>

#include "platform/win32/backend.h"
#include "platform/backends/tool_switches.h"

namespace platform {

namespace {

std::vector<Context*> contexts;

PIXELFORMATDESCRIPTOR nativeDescriptor(const PixelFormatDescriptor& d) {
    PIXELFORMATDESCRIPTOR native = {};
    native.nSize = sizeof native;
    native.nVersion = d.nVersion;
    native.dwFlags = d.dwFlags;
    native.iPixelType = d.iPixelType;
    native.cColorBits = d.cColorBits;
    native.cRedBits = d.cRedBits;
    native.cRedShift = d.cRedShift;
    native.cGreenBits = d.cGreenBits;
    native.cGreenShift = d.cGreenShift;
    native.cBlueBits = d.cBlueBits;
    native.cBlueShift = d.cBlueShift;
    native.cAlphaBits = d.cAlphaBits;
    native.cAlphaShift = d.cAlphaShift;
    native.cAccumBits = d.cAccumBits;
    native.cAccumRedBits = d.cAccumRedBits;
    native.cAccumGreenBits = d.cAccumGreenBits;
    native.cAccumBlueBits = d.cAccumBlueBits;
    native.cAccumAlphaBits = d.cAccumAlphaBits;
    native.cDepthBits = d.cDepthBits;
    native.cStencilBits = d.cStencilBits;
    native.cAuxBuffers = d.cAuxBuffers;
    native.iLayerType = d.iLayerType;
    native.bReserved = d.bReserved;
    native.dwLayerMask = d.dwLayerMask;
    native.dwVisibleMask = d.dwVisibleMask;
    native.dwDamageMask = d.dwDamageMask;
    return native;
}

HDC dcOf(DeviceContext device) {
    Window* window = win32::windowOfDevice(device);
    return window ? window->device.dc : nullptr;
}

}  // namespace

DeviceContext getDC(WindowHandle handle) {
    Window* window = win32::liveWindow(handle);
    if (!window) return nullptr;
    if (!window->device.dc) window->device.dc = GetDC(window->hwnd);
    return window->device.dc ? &window->device : nullptr;
}

bool releaseDC(WindowHandle handle, DeviceContext device) {
    Window* window = win32::liveWindow(handle);
    if (!window || &window->device != device || !window->device.dc) return false;
    bool released = ReleaseDC(window->hwnd, window->device.dc) != 0;
    window->device.dc = nullptr;
    return released;
}

int choosePixelFormat(DeviceContext device, const PixelFormatDescriptor& descriptor) {
    HDC dc = dcOf(device);
    if (!dc) return 0;
    PIXELFORMATDESCRIPTOR native = nativeDescriptor(descriptor);
    return ChoosePixelFormat(dc, &native);
}

bool setPixelFormat(DeviceContext device, int format, const PixelFormatDescriptor& descriptor) {
    HDC dc = dcOf(device);
    if (!dc) return false;
    PIXELFORMATDESCRIPTOR native = nativeDescriptor(descriptor);
    return SetPixelFormat(dc, format, &native) != 0;
}

RenderingContext createContext(DeviceContext device) {
    HDC dc = dcOf(device);
    if (!dc) return nullptr;
    HGLRC gl = wglCreateContext(dc);
    if (!gl) return nullptr;
    contexts.push_back(new Context{gl});
    return contexts.back();
}

bool makeCurrent(DeviceContext device, RenderingContext handle) {
    if (!device && !handle) return wglMakeCurrent(nullptr, nullptr) != 0;
    HDC dc = dcOf(device);
    Context* context = win32::liveContext(handle);
    return dc && context && wglMakeCurrent(dc, context->gl);
}

bool deleteContext(RenderingContext handle) {
    Context* context = win32::liveContext(handle);
    if (!context) return false;
    bool deleted = wglDeleteContext(context->gl) != 0;
    std::erase(contexts, context);
    delete context;
    return deleted;
}

bool swapBuffers(DeviceContext device) {
    HDC dc = dcOf(device);
    return dc && SwapBuffers(dc);
}

void* glProcedure(const char* name) {
    if (tool::glProceduresHidden() || !name || !wglGetCurrentContext()) return nullptr;
    PROC procedure = wglGetProcAddress(name);
    // Some drivers answer a small number instead of null for what they lack.
    auto value = reinterpret_cast<intptr_t>(procedure);
    if (value >= -1 && value <= 3) return nullptr;
    return reinterpret_cast<void*>(procedure);
}

namespace win32 {

Context* liveContext(RenderingContext handle) {
    if (!handle) return nullptr;
    for (Context* context : contexts)
        if (context == handle) return context;
    return nullptr;
}

}  // namespace win32
}  // namespace platform
