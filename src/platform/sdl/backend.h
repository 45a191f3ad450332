// What the SDL backend's files share: the objects behind the platform handles, the lookups
// that turn a handle back into a live object (a stale or foreign handle gives null, never a
// dangling pointer), and the switches the tools set. Included only by src/platform/sdl/
// and by the backend's own GL tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

// What a pixel format request becomes: SDL's GL attributes, set before a window is made.
struct GlAttributes {
    int red = 5, green = 6, blue = 5, alpha = 0;
    int depth = 16, stencil = 0;
    int accumRed = 0, accumGreen = 0, accumBlue = 0, accumAlpha = 0;
    bool doubleBuffer = true;
    bool operator==(const GlAttributes&) const = default;
};

// A window owns its device context (every class is treated as CS_OWNDC).
struct Device {
    Window* window;
};

struct Window {
    SDL_Window* sdl = nullptr;
    std::string className;
    WindowProc procedure = nullptr;
    std::string title;
    uint32_t style = 0;
    int x = 0, y = 0;
    int clientWidth = 0, clientHeight = 0;
    bool programIcon = false;
    bool shown = false;
    bool minimised = false;
    Device device{this};
    GlAttributes attributes;  // what sdl was made with
    int pixelFormat = 0;      // set once by setPixelFormat
};

struct Context {
    SDL_GLContext gl;
};

namespace sdl {

// Starts SDL's video subsystem on first use; false where no display can be had.
bool startVideo();
bool videoStarted();
// Where SDL talks to an X server: an error the server reports (a GL driver that cannot be
// loaded makes GLX refuse) is written to standard error and the failing call's own result
// tells the caller, instead of Xlib ending the process with its own text.
void keepXErrors();

// Live objects; null for a handle that does not (or no longer) name one.
Window* liveWindow(WindowHandle window);
Window* windowOfDevice(DeviceContext device);
Window* windowOfSdlId(uint32_t windowId);
Window* programWindow();  // the newest live window, null when there is none
Context* liveContext(RenderingContext context);

// Makes (or remakes) the SDL window of a window with the given GL attributes; on failure the
// window keeps what it had.
bool makeSdlWindow(Window& window, const GlAttributes& attributes);
void applyGlAttributes(const GlAttributes& attributes);

// Forgets the queued messages of a window that is being destroyed.
void dropMessagesOf(const Window* window);

// Calls the window's procedure at once, as the OS sends messages from inside its calls.
intptr_t sendMessage(Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The mode the next full-screen window takes, null when none was set.
const SDL_DisplayMode* fullScreenMode();

// Virtual-key code of a key, 0 for keys the program's vocabulary has no code for. `mod` is
// SDL's modifier state at the key event (Num Lock turns the keypad into digits).
unsigned virtualKey(SDL_Scancode scancode, uint16_t mod);

}  // namespace sdl
}  // namespace platform
