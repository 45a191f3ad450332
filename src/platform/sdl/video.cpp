// SDL backend: starting SDL's video subsystem.
//
// Implements: the lazy start every other backend file relies on, the hints that make SDL
// behave like the window system the program is written for, and whether what SDL found is a
// display a user can see (SDL falls back to its invisible offscreen driver by itself).
// Does not: stop SDL again; the subsystem lives until the process ends, so a window made after
// a teardown (the full-screen switch) does not pay for a restart.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/backend.h"

namespace platform::sdl {

namespace {
bool started = false;

void restoreDesktopMode() { changeDisplaySettings(nullptr, 0); }
}  // namespace

bool startVideo() {
    if (started) return true;
    // The program closes its window itself on WM_CLOSE; SDL must not add a quit of its own
    // when the last window goes, or one close box would arrive as two close messages.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Files dropped on a window open there; dropped text means nothing to the program.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    keepXErrors();
    // A process that ends without its teardown (exit from anywhere, a return from main past the
    // window layer) must not leave the desktop in the full-screen mode.
    std::atexit(restoreDesktopMode);
    started = true;
    return true;
}

bool videoStarted() { return started; }

}  // namespace platform::sdl

namespace platform {

bool visibleDisplay(const char*& why) {
    static std::string reason;
    if (!sdl::startVideo()) {
        reason = SDL_GetError();
        if (reason.empty()) reason = "SDL found no video device";
        why = reason.c_str();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* invisible : {"offscreen", "dummy"}) {
        if (driver && std::strcmp(driver, invisible) == 0) {
            reason = std::string("only SDL's ") + driver + " video driver, which shows no window";
            why = reason.c_str();
            return false;
        }
    }
    return true;
}

}  // namespace platform
