// A hidden window with a current GL context, made through the platform layer in the window
// layer's order (class, window, device context, pixel format, context), for the tools and the
// GL tests, which need GL without showing anything. One at a time.
#pragma once

#include "platform/platform.h"

class HiddenGlContext {
public:
    // The window's client area is width × height; colorBits goes into the pixel-format request.
    // A half-made context is taken down at once: then ok() is false and error() names the step.
    HiddenGlContext(const char* className, int width, int height, int colorBits);
    ~HiddenGlContext();
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;

    bool ok() const { return context != nullptr; }
    const char* error() const { return failure; }

    platform::WindowHandle window = nullptr;
    platform::DeviceContext device = nullptr;
    platform::RenderingContext context = nullptr;

private:
    bool make(int width, int height, int colorBits);
    void tearDown();

    const char* className;
    bool classRegistered = false;
    const char* failure = "";
};
