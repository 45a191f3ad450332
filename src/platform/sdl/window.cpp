// SDL backend: window classes and windows.
//
// Implements: class registration bookkeeping, the module instance, window styles and their
// frame (adjustWindowRectEx), window creation and destruction, showing, focus, the client
// rectangle, the title, the program's window, the program's icon and the screen-saver switch while a
// window exists.
// Does not: draw a frame of its own (the window manager does, or nothing does); the frame
// adjustWindowRectEx adds is a fixed plausible one, and createWindow takes it off again, so the
// client area is exactly the size the caller asked for before adjusting.
//
// Messages sent from inside these calls go straight to the window procedure, as the OS sends
// them: createWindow sends WM_SIZE with the client size, showWindow sends WM_ACTIVATE (active),
// destroyWindow sends WM_ACTIVATE (inactive) for a shown window. The matching SDL events that
// arrive later are translated as usual; the program sees such repeats as the OS gives them.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/program_icon.h"
#include "platform/sdl/backend.h"
#include "platform/tool_controls.h"
#include "platform/backends/tool_switches.h"

namespace platform {

namespace {

constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr int FRAME_WIDTH = 8;     // a resizable frame on each side
constexpr int CAPTION_HEIGHT = 23;
constexpr int MENU_HEIGHT = 20;

char instanceTag;
std::vector<WindowClass> classes;
std::vector<std::string> classNames;  // the names the classes' pointers pointed at
std::vector<std::unique_ptr<Window>> windows;

int findClass(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < classNames.size(); ++i)
        if (classNames[i] == name) return static_cast<int>(i);
    return -1;
}

bool classInUse(const std::string& name) {
    return std::any_of(windows.begin(), windows.end(),
                       [&](const auto& window) { return window->className == name; });
}

bool isPopup(uint32_t style) { return (style & WS_POPUP) != 0; }

SDL_Surface* programIconSurface() {
    // SDL copies the pixels when it sets the icon, so a view of the constant array will do.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(programIcon32), iconSize32,
                                              iconSize32, 32, iconSize32 * 4,
                                              SDL_PIXELFORMAT_RGBA8888);
}

void setProgramIcon(SDL_Window* sdlWindow) {
    SDL_Surface* icon = programIconSurface();
    if (!icon) return;
    SDL_SetWindowIcon(sdlWindow, icon);
    SDL_FreeSurface(icon);
}

Uint32 sdlFlags(const Window& window) {
    Uint32 flags = SDL_WINDOW_OPENGL | (window.shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    flags |= isPopup(window.style) ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
    return flags;
}

// A pop-up of exactly the size of the mode last set covers the screen in that mode; with no
// mode set, one of the desktop's size covers it in the desktop's own mode.
void enterFullScreen(Window& window) {
    const SDL_DisplayMode* mode = sdl::fullScreenMode();
    if (!isPopup(window.style)) return;
    int width = 0, height = 0;
    if (!mode && desktopSize(width, height) && width == window.clientWidth &&
        height == window.clientHeight) {
        SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (!mode) return;
    if (mode->w != window.clientWidth || mode->h != window.clientHeight) return;
    SDL_SetWindowDisplayMode(window.sdl, mode);
    SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN);
}

}  // namespace

InstanceHandle moduleInstance() { return reinterpret_cast<InstanceHandle>(&instanceTag); }

bool registerClass(const WindowClass& windowClass) {
    if (!windowClass.className || !windowClass.windowProc) return false;
    if (findClass(windowClass.className) >= 0) return false;
    classNames.emplace_back(windowClass.className);
    classes.push_back(windowClass);
    return true;
}

bool unregisterClass(const char* className, InstanceHandle) {
    int index = findClass(className);
    // The OS refuses to unregister a class while windows of it still exist.
    if (index < 0 || classInUse(classNames[index])) return false;
    classNames.erase(classNames.begin() + index);
    classes.erase(classes.begin() + index);
    return true;
}

bool adjustWindowRectEx(Rect& rect, uint32_t style, bool menu, uint32_t) {
    if (style & WS_THICKFRAME) {
        rect.left -= FRAME_WIDTH;
        rect.right += FRAME_WIDTH;
        rect.bottom += FRAME_WIDTH;
        rect.top -= FRAME_WIDTH;
    } else if (style & WS_BORDER) {
        rect.left -= 1;
        rect.right += 1;
        rect.bottom += 1;
        rect.top -= 1;
    }
    if ((style & WS_CAPTION) == WS_CAPTION) rect.top -= CAPTION_HEIGHT;
    if (menu) rect.top -= MENU_HEIGHT;
    return true;
}

WindowHandle createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                          int x, int y, int width, int height, InstanceHandle) {
    int index = findClass(className);
    if (index < 0 || !sdl::startVideo()) return nullptr;
    auto window = std::make_unique<Window>();
    window->className = classNames[index];
    window->procedure = classes[index].windowProc;
    window->programIcon =
        classes[index].largeIcon == PROGRAM_ICON || classes[index].smallIcon == PROGRAM_ICON;
    window->title = title ? title : "";
    window->style = style;
    window->x = x;
    window->y = y;
    // SDL places the client area; the caller sized the outer window, so take the frame off.
    Rect frame = {0, 0, 0, 0};
    adjustWindowRectEx(frame, style, false, exStyle);
    window->clientWidth = std::max(1, width - (frame.right - frame.left));
    window->clientHeight = std::max(1, height - (frame.bottom - frame.top));
    if (!sdl::makeSdlWindow(*window, window->attributes)) return nullptr;
    if (windows.empty()) SDL_DisableScreenSaver();
    windows.push_back(std::move(window));
    Window& made = *windows.back();
    sdl::sendMessage(made, WM_SIZE, SIZE_RESTORED,
                     makeLParam(static_cast<unsigned>(made.clientWidth),
                                static_cast<unsigned>(made.clientHeight)));
    return &made;
}

bool destroyWindow(WindowHandle handle) {
    Window* window = sdl::liveWindow(handle);
    if (!window) return false;
    if (window->shown) sdl::sendMessage(*window, WM_ACTIVATE, WA_INACTIVE, 0);
    SDL_DestroyWindow(window->sdl);
    sdl::dropMessagesOf(window);
    windows.erase(std::find_if(windows.begin(), windows.end(),
                               [&](const auto& live) { return live.get() == window; }));
    if (windows.empty()) SDL_EnableScreenSaver();
    return true;
}

void showWindow(WindowHandle handle) {
    Window* window = sdl::liveWindow(handle);
    if (!window || tool::windowsHidden()) return;
    window->shown = true;
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    sdl::sendMessage(*window, WM_ACTIVATE, WA_ACTIVE, 0);
}

bool setForegroundWindow(WindowHandle handle) {
    Window* window = sdl::liveWindow(handle);
    if (!window) return false;
    if (window->shown) SDL_RaiseWindow(window->sdl);
    return true;
}

WindowHandle setFocus(WindowHandle handle) {
    Window* window = sdl::liveWindow(handle);
    if (!window) return nullptr;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    Window* previous = focused ? sdl::windowOfSdlId(SDL_GetWindowID(focused)) : nullptr;
    // Asking for input focus of an unmapped window is an X error, so only shown ones ask.
    if (window->shown) SDL_SetWindowInputFocus(window->sdl);
    return previous;
}

bool getClientRect(WindowHandle handle, Rect& rect) {
    Window* window = sdl::liveWindow(handle);
    if (!window) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    rect = {0, 0, width, height};
    return true;
}

bool setWindowTitle(WindowHandle handle, const char* title) {
    Window* window = sdl::liveWindow(handle);
    if (!window) return false;
    window->title = title ? title : "";
    SDL_SetWindowTitle(window->sdl, window->title.c_str());
    return true;
}

WindowHandle programWindow() { return sdl::programWindow(); }

namespace sdl {

Window* liveWindow(WindowHandle handle) {
    for (auto& window : windows)
        if (window.get() == handle) return window.get();
    return nullptr;
}

Window* windowOfDevice(DeviceContext device) {
    for (auto& window : windows)
        if (&window->device == device) return window.get();
    return nullptr;
}

Window* windowOfSdlId(uint32_t windowId) {
    if (windowId == 0) return nullptr;
    for (auto& window : windows)
        if (SDL_GetWindowID(window->sdl) == windowId) return window.get();
    return nullptr;
}

Window* programWindow() { return windows.empty() ? nullptr : windows.back().get(); }

bool makeSdlWindow(Window& window, const GlAttributes& attributes) {
    applyGlAttributes(attributes);
    SDL_Window* made = SDL_CreateWindow(window.title.c_str(), window.x, window.y,
                                        window.clientWidth, window.clientHeight, sdlFlags(window));
    if (!made) return false;
    if (window.sdl) SDL_DestroyWindow(window.sdl);
    window.sdl = made;
    window.attributes = attributes;
    if (window.programIcon) setProgramIcon(made);
    enterFullScreen(window);
    return true;
}

intptr_t sendMessage(Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!window.procedure) return 0;
    return window.procedure(&window, message, wParam, lParam);
}

}  // namespace sdl
}  // namespace platform
