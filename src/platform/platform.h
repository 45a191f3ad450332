// The operating-system vocabulary the program is written in: window class, display modes,
// windows with a device context, pixel format and GL rendering context, a message queue with
// a window procedure, message boxes, the cursor's display count and position, and the
// performance counter with its millisecond fallback, and where the program's executable is.
//
// Two backends implement every function declared here:
//   - src/platform/sdl/: the real one, over SDL2 (only these files include SDL);
//   - tests/support/fake_platform.cpp: a scriptable test double for unit tests.
// The backends keep no policy of their own: what to do when a step fails is the caller's.
// Numeric values (message codes, result codes, style bits) are written out by us.
#pragma once

#include <cstdint>

namespace platform {

// ---- Handles: opaque, null while their object does not exist --------------------------------
struct Instance;
struct Window;
struct Device;
struct Context;
using InstanceHandle = Instance*;
using WindowHandle = Window*;
using DeviceContext = Device*;
using RenderingContext = Context*;

// The handle the program's entry point receives.
InstanceHandle moduleInstance();

// The folder of the running program's executable file, with a trailing '/'; empty when the
// system cannot tell. Where an installed program finds the files it was installed with.
const char* executableFolder();

// ---- Display ------------------------------------------------------------------------------------
// True when a window made now is one a user can see. False, with why, where no display can be
// had, or where the only one is invisible (SDL's offscreen and dummy drivers): a viewer started
// there would run unseen. The tools that draw hidden on purpose do not ask.
bool visibleDisplay(const char*& why);
// Before the first GL context: fits the process to what the graphics driver needs under an
// address-space limit (ulimit -v), where a driver would otherwise die inside its own code.
// False, with why (what is needed and what the limit is), where it cannot fit.
bool readyForGraphics(const char*& why);

// ---- Message boxes ----------------------------------------------------------------------------
enum class Buttons { ok, yesNo };
enum class Icon { none, information, warning, error, question };
enum class Owner { none, window, focus };  // window: the program's window; focus: keyboard focus
enum class Answer { ok, yes, no };

// Shows a modal box and returns the answer. Texts are UTF-8. Where no box can be shown, the
// text and caption go to standard error and the answer is ok (no for a question).
Answer messageBox(const char* text, const char* caption, Buttons buttons, Icon icon, Owner owner);

// The backend's own box (what messageBox uses when no sink is set).
Answer showSystemMessageBox(const char* text, const char* caption, Buttons buttons, Icon icon,
                            Owner owner);

// When a sink is set, every box goes to it instead of the screen (tools record them this way).
// Returns the sink it replaces, so that a caller can put it back.
using MessageBoxSink = Answer (*)(const char* text, const char* caption, Buttons buttons, Icon icon,
                                  Owner owner);
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);

// ---- Cursor ------------------------------------------------------------------------------------
struct Point {
    int x;
    int y;
};
// Raises (true) or lowers (false) the display count and returns the new count; the count
// starts at 0 and the cursor is visible while it is >= 0.
int showCursor(bool show);
bool getCursorPos(Point& point);  // screen coordinates
bool setCursorPos(int x, int y);  // screen coordinates

// ---- Clock -------------------------------------------------------------------------------------
bool queryPerformanceFrequency(int64_t& frequency);  // false (and 0) when there is no counter
bool queryPerformanceCounter(int64_t& count);
uint32_t timeGetTime();  // milliseconds, wraps after 2^32

// ---- Messages ----------------------------------------------------------------------------------
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uintptr_t SC_SCREENSAVE = 0xF140;
constexpr uintptr_t SC_MONITORPOWER = 0xF170;
constexpr uintptr_t SC_CLOSE = 0xF060;

// WM_ACTIVATE: low word WA_INACTIVE / WA_ACTIVE, high word non-zero while minimised.
// WM_SIZE: wParam SIZE_RESTORED, lParam low word width, high word height.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
constexpr uintptr_t SIZE_RESTORED = 0;
inline intptr_t makeLParam(unsigned low, unsigned high) {
    return static_cast<intptr_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
// WM_MOUSEWHEEL: wParam high word the turn as a signed 16-bit number, WHEEL_DELTA a notch,
// positive away from the user; low word the MK_ button and key flags; lParam the pointer's
// screen position.
constexpr int WHEEL_DELTA = 120;
inline unsigned lowWord(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFFu); }
inline unsigned highWord(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFFu); }
// WM_DROPFILES: a file or folder was dropped on the window, one message for each; wParam names
// the drop. Its path (UTF-8) is droppedPath(wParam), valid until the next peekMessage, which
// frees it; null for a drop that is no longer held.
const char* droppedPath(uintptr_t drop);

// ---- Virtual-key codes (WM_KEYDOWN / WM_KEYUP wParam) -------------------------------------------
// Letters and digits are their capital character; these are the others the program names.
constexpr int VK_LBUTTON = 1;
constexpr int VK_RBUTTON = 2;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;  // Alt
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;  // Page Up
constexpr int VK_NEXT = 34;   // Page Down
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_F1 = 112;
constexpr int VK_F4 = 115;
constexpr int VK_F5 = 116;
constexpr int VK_F10 = 121;
constexpr int VK_F12 = 123;

struct Message {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

// Takes the next message off the queue (translating pending OS events first); false when the
// queue is empty. A quit posted with postQuitMessage comes out as WM_QUIT with its exit code in
// wParam. A key's or button's release never comes out in the same pass (the messages up to a
// false) as its press: a false comes first, so state read between passes sees every press.
bool peekMessage(Message& message);
void translateMessage(const Message& message);
intptr_t dispatchMessage(const Message& message);  // calls the window's class procedure
void postQuitMessage(int exitCode);
// The default handling: system commands, and closing on Alt+F4 (WM_SYSKEYDOWN of F4) by
// sending WM_CLOSE. Returns 0.
intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- Window class ------------------------------------------------------------------------------
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_OWNDC = 0x0020;
constexpr int IDI_WINLOGO = 32517;
constexpr int PROGRAM_ICON = 103;  // the program's own icon resource

struct WindowClass {
    uint32_t style;
    WindowProc windowProc;
    InstanceHandle instance;
    int largeIcon;  // icon resource identifier, 0 for none
    int smallIcon;
    const char* className;
};
// Registering a class that is already registered fails, as does unregistering an unknown one.
bool registerClass(const WindowClass& windowClass);
bool unregisterClass(const char* className, InstanceHandle instance);

// ---- Display mode ------------------------------------------------------------------------------
constexpr long DISP_CHANGE_SUCCESSFUL = 0;
constexpr long DISP_CHANGE_RESTART = 1;
constexpr long DISP_CHANGE_FAILED = -1;
constexpr long DISP_CHANGE_BADMODE = -2;
constexpr long DISP_CHANGE_NOTUPDATED = -3;
constexpr long DISP_CHANGE_BADFLAGS = -4;
constexpr long DISP_CHANGE_BADPARAM = -5;
constexpr uint32_t CDS_FULLSCREEN = 0x00000004;

struct DisplayMode {
    int width;
    int height;
    int bitsPerPixel;
};
// mode null: back to the desktop's own mode. Found mode: the next full-screen window uses it.
long changeDisplaySettings(const DisplayMode* mode, uint32_t flags);
// The size of the desktop in its own mode (the first display's), for a window that covers the
// screen without changing the mode. False when the system cannot tell.
bool desktopSize(int& width, int& height);

// ---- Windows -----------------------------------------------------------------------------------
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_EX_WINDOWEDGE = 0x00000100;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};
// Grows a client rectangle to the outer rectangle of a window of that style.
bool adjustWindowRectEx(Rect& rect, uint32_t style, bool menu, uint32_t exStyle);
// Windowed styles make a resizable framed window whose client area is the size asked for less
// the frame adjustWindowRectEx added; WS_POPUP makes a borderless full-screen window.
WindowHandle createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                          int x, int y, int width, int height, InstanceHandle instance);
bool destroyWindow(WindowHandle window);
void showWindow(WindowHandle window);
bool setForegroundWindow(WindowHandle window);
WindowHandle setFocus(WindowHandle window);
bool getClientRect(WindowHandle window, Rect& rect);
// The title the window shows (UTF-8); false for a window that does not exist.
bool setWindowTitle(WindowHandle window, const char* title);
// The window the program created last and that still exists; null when there is none. What
// the program's parts below its window layer ask for instead of being handed the window.
WindowHandle programWindow();

// ---- Device context, pixel format, rendering context ------------------------------------------
constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

struct PixelFormatDescriptor {
    uint16_t nSize;
    uint16_t nVersion;
    uint32_t dwFlags;
    uint8_t iPixelType;
    uint8_t cColorBits;
    uint8_t cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    uint8_t cAlphaBits, cAlphaShift;
    uint8_t cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    uint8_t cDepthBits;
    uint8_t cStencilBits;
    uint8_t cAuxBuffers;
    uint8_t iLayerType;
    uint8_t bReserved;
    uint32_t dwLayerMask;
    uint32_t dwVisibleMask;
    uint32_t dwDamageMask;
};

// The request every window of the program makes: a double-buffered RGBA window format with
// colorBits colour bits and depthBits of depth.
PixelFormatDescriptor pixelFormatRequest(int colorBits, int depthBits);

DeviceContext getDC(WindowHandle window);
bool releaseDC(WindowHandle window, DeviceContext device);
int choosePixelFormat(DeviceContext device, const PixelFormatDescriptor& descriptor);  // 0: none
bool setPixelFormat(DeviceContext device, int format, const PixelFormatDescriptor& descriptor);
RenderingContext createContext(DeviceContext device);
bool makeCurrent(DeviceContext device, RenderingContext context);  // both null: none current
bool deleteContext(RenderingContext context);
bool swapBuffers(DeviceContext device);

// The address of a GL function beyond what the GL library is linked for (buffer objects and
// the like), valid for the current context where that context has the function; null where the
// backend gives none. Whether the context has it is the caller's to ask (version, extensions).
void* glProcedure(const char* name);

}  // namespace platform
