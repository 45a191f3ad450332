// SDL backend: device contexts, pixel formats and GL rendering contexts.
//
// Implements: getDC/releaseDC (one device context per window, as with CS_OWNDC), the pixel
// format as SDL GL attributes, compatibility-profile contexts, making them current, swapping,
// GL procedure addresses.
// Does not: offer a list of formats to pick from; a format number names one request that was
// found to work (1, 2, ... in the order first asked for).
//
// SDL takes GL attributes when a window is made, while the program asks for its format after
// creating the window. So createWindow makes the SDL window with the default request, and
// choosePixelFormat remakes it when the request differs, then proves that a context can be had
// on it; a request for which no window or context can be had is no pixel format (0).
#include <vector>

#include "platform/sdl/backend.h"
#include "platform/backends/tool_switches.h"

namespace platform {

namespace {

std::vector<GlAttributes> formats;  // format n is formats[n - 1]
std::vector<Context*> contexts;

// Minimums: SDL gives at least what is asked, so a 24-bit display serves a 16-bit request.
GlAttributes attributesOf(const PixelFormatDescriptor& descriptor) {
    GlAttributes attributes;
    bool deep = descriptor.cColorBits > 16;
    attributes.red = deep ? 8 : 5;
    attributes.green = deep ? 8 : 6;
    attributes.blue = deep ? 8 : 5;
    attributes.alpha = descriptor.cAlphaBits;
    attributes.depth = descriptor.cDepthBits;
    attributes.stencil = descriptor.cStencilBits;
    attributes.accumRed = descriptor.cAccumRedBits;
    attributes.accumGreen = descriptor.cAccumGreenBits;
    attributes.accumBlue = descriptor.cAccumBlueBits;
    attributes.accumAlpha = descriptor.cAccumAlphaBits;
    attributes.doubleBuffer = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return attributes;
}

bool isGlRequest(const PixelFormatDescriptor& descriptor) {
    return (descriptor.dwFlags & PFD_SUPPORT_OPENGL) && descriptor.iPixelType == PFD_TYPE_RGBA;
}

int formatNumber(const GlAttributes& attributes) {
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == attributes) return static_cast<int>(i) + 1;
    formats.push_back(attributes);
    return static_cast<int>(formats.size());
}

// SDL_GL_CreateContext makes the new context current; the program expects creation to leave
// the current context alone.
SDL_GLContext createKeepingCurrent(Window& window) {
    SDL_Window* currentWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    sdl::applyGlAttributes(window.attributes);
    SDL_GLContext made = SDL_GL_CreateContext(window.sdl);
    SDL_GL_MakeCurrent(current ? currentWindow : nullptr, current);
    return made;
}

bool windowHasFormat(Window& window, const GlAttributes& attributes) {
    if (window.attributes == attributes) return true;
    return sdl::makeSdlWindow(window, attributes);
}

}  // namespace

DeviceContext getDC(WindowHandle handle) {
    Window* window = sdl::liveWindow(handle);
    return window ? &window->device : nullptr;
}

bool releaseDC(WindowHandle handle, DeviceContext device) {
    Window* window = sdl::liveWindow(handle);
    return window && &window->device == device;
}

int choosePixelFormat(DeviceContext device, const PixelFormatDescriptor& descriptor) {
    Window* window = sdl::windowOfDevice(device);
    if (!window || !isGlRequest(descriptor)) return 0;
    GlAttributes attributes = attributesOf(descriptor);
    // Once a format is set the window cannot be remade; it can only be asked about.
    if (window->pixelFormat && !(window->attributes == attributes)) return 0;
    if (!windowHasFormat(*window, attributes)) return 0;
    SDL_GLContext probe = createKeepingCurrent(*window);
    if (!probe) return 0;
    SDL_GL_DeleteContext(probe);
    return formatNumber(attributes);
}

bool setPixelFormat(DeviceContext device, int format, const PixelFormatDescriptor&) {
    Window* window = sdl::windowOfDevice(device);
    if (!window || format < 1 || format > static_cast<int>(formats.size())) return false;
    // A window's format is set once, as with the OS.
    if (window->pixelFormat) return window->pixelFormat == format;
    if (!windowHasFormat(*window, formats[format - 1])) return false;
    window->pixelFormat = format;
    return true;
}

RenderingContext createContext(DeviceContext device) {
    Window* window = sdl::windowOfDevice(device);
    if (!window || !window->pixelFormat) return nullptr;
    SDL_GLContext gl = createKeepingCurrent(*window);
    if (!gl) return nullptr;
    contexts.push_back(new Context{gl});
    return contexts.back();
}

bool makeCurrent(DeviceContext device, RenderingContext handle) {
    if (!device && !handle) {
        if (!sdl::videoStarted()) return true;
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    }
    Window* window = sdl::windowOfDevice(device);
    Context* context = sdl::liveContext(handle);
    if (!window || !context) return false;
    return SDL_GL_MakeCurrent(window->sdl, context->gl) == 0;
}

bool deleteContext(RenderingContext handle) {
    Context* context = sdl::liveContext(handle);
    if (!context) return false;
    SDL_GL_DeleteContext(context->gl);
    std::erase(contexts, context);
    delete context;
    return true;
}

void* glProcedure(const char* name) {
    if (tool::glProceduresHidden() || !sdl::videoStarted()) return nullptr;
    return SDL_GL_GetProcAddress(name);
}

bool swapBuffers(DeviceContext device) {
    Window* window = sdl::windowOfDevice(device);
    if (!window || !window->pixelFormat) return false;
    SDL_GL_SwapWindow(window->sdl);
    return true;
}

namespace sdl {

void applyGlAttributes(const GlAttributes& attributes) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, attributes.accumRed);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, attributes.accumGreen);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, attributes.accumBlue);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, attributes.accumAlpha);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, attributes.doubleBuffer ? 1 : 0);
    // Fixed-function GL 1.1 and GLU need the compatibility profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

Context* liveContext(RenderingContext handle) {
    for (Context* context : contexts)
        if (context == handle) return context;
    return nullptr;
}

}  // namespace sdl
}  // namespace platform
