// The program's one window, its display mode and GL context, and the Viewer on it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class Viewer;

extern platform::InstanceHandle instanceHandle;
extern platform::WindowHandle windowHandle;
extern platform::DeviceContext deviceContext;
extern platform::RenderingContext renderingContext;
extern Viewer* currentViewer;
extern platform::PixelFormatDescriptor pixelFormatDescriptor;

// The last creation's opened model was stopped by the user while it was read.
extern bool readingStopped;

// True when the window, its context and a usable Viewer exist; every failure is reported in a
// box and cleaned up before it returns false, but for a reading the user stopped
// (readingStopped), which is cleaned up without one.
bool createGlWindow(const char* title, int width, int height, int colorBits, bool fullscreenChoice);
void destroyGlWindow();
// The Viewer first, while its rendering context is still current, then the window.
void closeGlWindow();
intptr_t windowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam);
