// SDL backend: display-mode changes.
//
// Implements: desktopSize, and changeDisplaySettings over the first display's mode list. A mode of exactly the
// asked width and height is remembered (the closest colour depth, then the highest refresh
// rate) and the next full-screen window, or one that is full-screen now, takes it; restoring
// (no mode) takes the program's window out of full-screen, which gives the desktop its own
// mode back.
// Does not: change the mode of the desktop while no full-screen window exists, nor write any
// setting that outlives the process (CDS_UPDATEREGISTRY has no meaning here).
#include <cstdlib>

#include "platform/sdl/backend.h"

namespace platform {

namespace {

constexpr int MAIN_DISPLAY = 0;
SDL_DisplayMode chosenMode;
bool hasChosenMode = false;

// Better: colour depth nearer the asked one, then a higher refresh rate.
bool better(const SDL_DisplayMode& candidate, const SDL_DisplayMode& best, int bits) {
    int candidateGap = std::abs(static_cast<int>(SDL_BITSPERPIXEL(candidate.format)) - bits);
    int bestGap = std::abs(static_cast<int>(SDL_BITSPERPIXEL(best.format)) - bits);
    if (candidateGap != bestGap) return candidateGap < bestGap;
    return candidate.refresh_rate > best.refresh_rate;
}

bool findMode(const DisplayMode& wanted, SDL_DisplayMode& found) {
    bool any = false;
    int count = SDL_GetNumDisplayModes(MAIN_DISPLAY);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(MAIN_DISPLAY, i, &mode) != 0) continue;
        if (mode.w != wanted.width || mode.h != wanted.height) continue;
        if (!any || better(mode, found, wanted.bitsPerPixel)) found = mode;
        any = true;
    }
    return any;
}

void leaveFullScreen() {
    if (Window* window = sdl::programWindow()) SDL_SetWindowFullscreen(window->sdl, 0);
}

}  // namespace

long changeDisplaySettings(const DisplayMode* mode, uint32_t flags) {
    if (flags & ~CDS_FULLSCREEN) return DISP_CHANGE_BADFLAGS;
    if (!mode) {
        hasChosenMode = false;
        if (sdl::videoStarted()) leaveFullScreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!sdl::startVideo()) return DISP_CHANGE_FAILED;
    SDL_DisplayMode found;
    if (mode->width <= 0 || mode->height <= 0 || !findMode(*mode, found))
        return DISP_CHANGE_BADMODE;
    chosenMode = found;
    hasChosenMode = true;
    Window* window = sdl::programWindow();
    if (window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowDisplayMode(window->sdl, &chosenMode);
    return DISP_CHANGE_SUCCESSFUL;
}

bool desktopSize(int& width, int& height) {
    SDL_DisplayMode desktop;
    if (!sdl::startVideo() || SDL_GetDesktopDisplayMode(MAIN_DISPLAY, &desktop) != 0) return false;
    width = desktop.w;
    height = desktop.h;
    return width > 0 && height > 0;
}

namespace sdl {
const SDL_DisplayMode* fullScreenMode() { return hasChosenMode ? &chosenMode : nullptr; }
}  // namespace sdl

}  // namespace platform
