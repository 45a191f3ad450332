// SDL backend: the message queue.
//
// Implements: SDL events translated into message records, the queue peekMessage takes them
// from, the posted quit, dispatch to the window's class procedure and the default handling.
//   key down/up            -> WM_KEYDOWN/WM_KEYUP (auto-repeat gives further key-downs), or
//                             WM_SYSKEYDOWN/WM_SYSKEYUP for Alt, F10 and any key while Alt is held
//   left/right button      -> WM_LBUTTONDOWN ... WM_RBUTTONUP (a double click is two clicks)
//   wheel                  -> WM_MOUSEWHEEL, WHEEL_DELTA a notch, positive away from the user
//                             whatever the system's "natural scrolling" setting
//   minimised              -> WM_ACTIVATE, high word non-zero
//   restored, shown, focus -> WM_ACTIVATE (active on gain, inactive on loss), high word non-zero
//                             only while minimised
//   size changed           -> WM_SIZE with the drawable size
//   close, SDL_QUIT        -> WM_CLOSE (SDL_QUIT to the program's window)
//   a file dropped         -> WM_DROPFILES, one for each file of a drop, to the window it was
//                             dropped on (the program's when SDL names none); the path stays
//                             held until the peek after the one that handed the message out,
//                             and goes with the message when that is dropped
// A posted quit comes out of the next peek, ahead of anything still queued, so WM_CLOSE ends
// the main loop at once. Messages for a window destroyed meanwhile are dropped.
//
// A release never comes out in the same pass as its own press (a pass ends where peekMessage
// reports the queue empty): the program reads its key state between passes, once a frame, and
// SDL hands over everything X queued meanwhile, so a press shorter than a frame (a busy
// machine, a slow first frame, a tool that types) would arrive with its release and never be
// seen. Such a release waits behind a pass break instead: peekMessage reports empty once first.
// Does not: translate characters (translateMessage does nothing, no WM_CHAR exists here),
// report the middle button, the wheel's sideways turn or pointer motion (the program reads the
// pointer), give key messages for keys without a virtual-key code, or pass on dropped text
// (SDL_DROPTEXT) and the begin and end of a drop.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl/backend.h"

namespace platform {

namespace {

constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;

std::deque<Message> queue;
bool quitPosted = false;
int quitCode = 0;

// Where peekMessage reports an empty queue although messages follow. No real message has code 0.
constexpr Message PASS_BREAK = {nullptr, 0, 0, 0};

// Whether the pass the queue is filling holds a key or button press.
bool pressInThisPass = false;

// The paths of drops still queued or just handed out, by the number their message carries.
std::map<uintptr_t, std::string> drops;
uintptr_t nextDrop = 1;
// Drops whose message has been handed out: freed by the next peek.
std::vector<uintptr_t> dropsHandedOut;

void forgetDropOf(const Message& message) {
    if (message.message == WM_DROPFILES) drops.erase(message.wParam);
}

// Whether a message presses (true) or releases (false) a key or button; false for others.
bool pressOrRelease(uint32_t message, bool& press) {
    switch (message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN:
        press = true;
        return true;
    case WM_KEYUP: case WM_SYSKEYUP: case WM_LBUTTONUP: case WM_RBUTTONUP:
        press = false;
        return true;
    default: return false;
    }
}

// A release after a press starts the next pass: the state read between passes then holds every
// press together with whatever was held when it came — its own key, and a modifier let go
// before the key it held (Ctrl+L whose Ctrl comes up first, while a slow frame is drawn).
void breakBeforeEarlyRelease(uint32_t message) {
    bool press = false;
    if (!pressOrRelease(message, press)) return;
    if (press) {
        pressInThisPass = true;
    } else if (pressInThisPass) {
        queue.push_back(PASS_BREAK);
        pressInThisPass = false;
    }
}

void post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!window) return;
    breakBeforeEarlyRelease(message);
    queue.push_back({window, message, wParam, lParam});
}

// lParam of a key message: repeat count 1, bit 29 Alt held, bit 30 key was down, bit 31 release.
intptr_t keyLParam(const SDL_KeyboardEvent& key, bool alt) {
    uint32_t bits = 1;
    if (alt) bits |= 1u << 29;
    if (key.repeat || key.type == SDL_KEYUP) bits |= 1u << 30;
    if (key.type == SDL_KEYUP) bits |= 1u << 31;
    return static_cast<intptr_t>(static_cast<int32_t>(bits));
}

// Without a window manager SDL never learns which window has the keyboard (X sends focus by
// pointer position only), and keys come without a window: they belong to the program's one.
Window* keyboardWindow(uint32_t windowId) {
    Window* window = sdl::windowOfSdlId(windowId);
    return window ? window : sdl::programWindow();
}

void translateKey(const SDL_KeyboardEvent& key) {
    unsigned code = sdl::virtualKey(key.keysym.scancode, key.keysym.mod);
    if (code == 0) return;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool system = alt || code == VK_MENU || code == VK_F10;
    bool down = key.type == SDL_KEYDOWN;
    uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                              : (down ? WM_KEYDOWN : WM_KEYUP);
    post(keyboardWindow(key.windowID), message, code, keyLParam(key, alt));
}

uintptr_t buttonFlags(Uint32 buttons) {
    uintptr_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void translateButton(const SDL_MouseButtonEvent& button) {
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    uint32_t message;
    if (button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else return;
    uintptr_t flags = buttonFlags(SDL_GetMouseState(nullptr, nullptr));
    post(sdl::windowOfSdlId(button.windowID), message, flags,
         makeLParam(static_cast<unsigned>(button.x), static_cast<unsigned>(button.y)));
}

void translateWheel(const SDL_MouseWheelEvent& wheel) {
    int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0) return;  // a sideways turn
    notches = std::clamp(notches, -INT16_MAX / WHEEL_DELTA, INT16_MAX / WHEEL_DELTA);
    const auto turn = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
    int x = 0, y = 0;
    uintptr_t flags = buttonFlags(SDL_GetGlobalMouseState(&x, &y));
    post(sdl::windowOfSdlId(wheel.windowID), WM_MOUSEWHEEL, (uintptr_t{turn} << 16) | flags,
         makeLParam(static_cast<unsigned>(x), static_cast<unsigned>(y)));
}

void postActivate(Window& window, uintptr_t state) {
    post(&window, WM_ACTIVATE, state | (window.minimised ? 1u << 16 : 0u), 0);
}

void translateDrop(const SDL_DropEvent& drop) {
    if (!drop.file) return;
    const uintptr_t id = nextDrop++;
    drops[id] = drop.file;
    SDL_free(drop.file);
    // A drop names the window it was made on; one on a window gone meanwhile is dropped too.
    Window* window = drop.windowID ? sdl::windowOfSdlId(drop.windowID) : sdl::programWindow();
    if (window)
        post(window, WM_DROPFILES, id, 0);
    else
        drops.erase(id);
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    Window* window = sdl::windowOfSdlId(event.windowID);
    if (!window) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        window->minimised = true;
        postActivate(*window, WA_INACTIVE);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        window->minimised = false;
        postActivate(*window, WA_ACTIVE);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        postActivate(*window, WA_ACTIVE);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        postActivate(*window, WA_INACTIVE);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window->sdl, &width, &height);
        post(window, WM_SIZE, SIZE_RESTORED,
             makeLParam(static_cast<unsigned>(width), static_cast<unsigned>(height)));
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translateButton(event.button); break;
    case SDL_MOUSEWHEEL: translateWheel(event.wheel); break;
    case SDL_WINDOWEVENT: translateWindowEvent(event.window); break;
    case SDL_DROPFILE: translateDrop(event.drop); break;
    case SDL_DROPTEXT: SDL_free(event.drop.file); break;
    case SDL_QUIT: post(sdl::programWindow(), WM_CLOSE, 0, 0); break;
    default: break;
    }
}

void translatePendingEvents() {
    if (!sdl::videoStarted()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
}

void freeDropsHandedOut() {
    for (uintptr_t id : dropsHandedOut) drops.erase(id);
    dropsHandedOut.clear();
}

}  // namespace

const char* droppedPath(uintptr_t drop) {
    auto found = drops.find(drop);
    return found == drops.end() ? nullptr : found->second.c_str();
}

uintptr_t makeDrop(const char* path) {
    const uintptr_t id = nextDrop++;
    drops[id] = path ? path : "";
    dropsHandedOut.push_back(id);
    return id;
}

bool peekMessage(Message& message) {
    freeDropsHandedOut();
    if (!quitPosted) translatePendingEvents();
    if (quitPosted) {
        quitPosted = false;
        message = {nullptr, WM_QUIT, static_cast<uintptr_t>(quitCode), 0};
        return true;
    }
    while (!queue.empty()) {
        message = queue.front();
        queue.pop_front();
        if (message.message == PASS_BREAK.message) return false;
        if (sdl::liveWindow(message.window)) {
            if (message.message == WM_DROPFILES) dropsHandedOut.push_back(message.wParam);
            return true;
        }
        forgetDropOf(message);
    }
    pressInThisPass = false;
    return false;
}

void translateMessage(const Message&) {}

intptr_t dispatchMessage(const Message& message) {
    Window* window = sdl::liveWindow(message.window);
    if (!window) return 0;
    return sdl::sendMessage(*window, message.message, message.wParam, message.lParam);
}

void postQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

namespace sdl {

// A later window may get the destroyed one's address; its messages must not reach that one.
void dropMessagesOf(const Window* window) {
    for (const Message& queued : queue)
        if (queued.window == window) forgetDropOf(queued);
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const Message& queued) { return queued.window == window; }),
                queue.end());
}

}  // namespace sdl

intptr_t defWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t) {
    Window* window = sdl::liveWindow(handle);
    if (!window) return 0;
    bool altF4 = message == WM_SYSKEYDOWN && wParam == VK_F4;
    bool closeCommand = message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
    if (altF4 || closeCommand) sdl::sendMessage(*window, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace platform
