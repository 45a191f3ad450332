// The window layer: window class, display mode, window, device and rendering contexts, the
// Viewer on them, their teardown, and the window procedure.
#include "shell/gl_window.h"

#include <memory>
#include <new>
#include <string>

#include "render/model_reading.h"
#include "render/shown_model.h"
#include "render/viewer.h"
#include "shell/dropped_file.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"

using namespace platform;

InstanceHandle instanceHandle = nullptr;
WindowHandle windowHandle = nullptr;
DeviceContext deviceContext = nullptr;
RenderingContext renderingContext = nullptr;
Viewer* currentViewer = nullptr;
bool readingStopped = false;

namespace {

constexpr const char* CLASS_NAME = "OpenGL";
constexpr const char* SCENE_ERROR_TEXT = "Chyba pri vytvarani sceny.";
bool descriptorFilled = false;

void showBox(const char* text, const char* caption, Icon icon) {
    messageBox(text, caption, Buttons::ok, icon, Owner::none);
}

// A creation step failed after something was made: undo everything, then say which step.
bool failCreation(const char* text) {
    destroyGlWindow();
    showBox(text, "ERROR", Icon::warning);
    return false;
}

// The model named on the command line could not be read: everything goes, then the reason.
bool failOpening(const char* reason) {
    destroyGlWindow();
    showBox(reason, "Error", Icon::error);
    return false;
}

bool registerWindowClass() {
    WindowClass windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.windowProc = windowProc;
    windowClass.instance = instanceHandle;
    // The module has no icon under the logo's identifier, so the system default is shown.
    windowClass.largeIcon = IDI_WINLOGO;
    windowClass.smallIcon = PROGRAM_ICON;
    windowClass.className = CLASS_NAME;
    return registerClass(windowClass);
}

const char* displayChangeDetail(long result) {
    switch (result) {
    case DISP_CHANGE_RESTART:
        return "The computer must be restarted in order for the graphics mode to work.";
    case DISP_CHANGE_BADFLAGS:
        return "An invalid set of flags was passed in.";
    case DISP_CHANGE_BADMODE:
        return "The graphics mode is not supported.";
    case DISP_CHANGE_FAILED:
        return "The display driver failed the specified graphics mode.";
    default:
        return nullptr;
    }
}

// Switches to the full-screen mode, or lets the user fall back to a window. False when the
// user declines (after telling that the program closes).
bool enterFullscreenMode(int width, int height, int colorBits) {
    DisplayMode mode = {width, height, colorBits};
    long result = changeDisplaySettings(&mode, CDS_FULLSCREEN);
    if (result == DISP_CHANGE_SUCCESSFUL) return true;
    if (const char* detail = displayChangeDetail(result))
        showBox(detail, "Chyba pri inicializacii grafickeho rezimu", Icon::error);
    Answer answer = messageBox(
        "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
        Buttons::yesNo, Icon::warning, Owner::none);
    if (answer == Answer::yes) {
        fullscreen = false;
        return true;
    }
    showBox("Program se uzavrie.", "ERROR", Icon::error);
    return false;
}

// An opened model fills the screen at the desktop's own size: changing the display's mode for
// it would only fail where modes cannot change (many laptops, virtual displays) and scale the
// picture where they can. The size the settings ask for stays where the desktop's is unknown.
void coverDesktop(Rect& rect) {
    int width = 0, height = 0;
    if (!desktopSize(width, height)) return;
    rect.right = width;
    rect.bottom = height;
}

// An opened model may be kilometres deep and millimetres fine: it asks for a deeper depth
// buffer than the scene, and takes the scene's where the display has none.
constexpr int SCENE_DEPTH_BITS = 16;
constexpr int MODEL_DEPTH_BITS = 24;

// The colour depth of the first creation stays for every later one; the depth follows what
// is shown.
void fillPixelFormatDescriptorOnce(int colorBits) {
    if (!descriptorFilled) {
        pixelFormatDescriptor = pixelFormatRequest(colorBits, SCENE_DEPTH_BITS);
        descriptorFilled = true;
    }
    pixelFormatDescriptor.cDepthBits = modelOpened() ? MODEL_DEPTH_BITS : SCENE_DEPTH_BITS;
}

// A deeper request the display cannot meet falls back to the scene's.
int chooseFormat() {
    int format = choosePixelFormat(deviceContext, pixelFormatDescriptor);
    if (format != 0 || pixelFormatDescriptor.cDepthBits <= SCENE_DEPTH_BITS) return format;
    pixelFormatDescriptor.cDepthBits = SCENE_DEPTH_BITS;
    return choosePixelFormat(deviceContext, pixelFormatDescriptor);
}

}  // namespace

// The fixed fields; the colour depth is filled in by the first creation, the depth by each.
PixelFormatDescriptor pixelFormatDescriptor = pixelFormatRequest(0, 0);

bool createGlWindow(const char* title, int width, int height, int colorBits,
                    bool fullscreenChoice) {
    fullscreen = fullscreenChoice;
    readingStopped = false;
    Rect rect = {0, 0, width, height};
    // An opened model is read while the window, its context and the font are made.
    std::unique_ptr<ModelReading> reading(modelOpened() ? startModelReading(Files.openedModel, Files.dataFolder)
                                                        : nullptr);

    if (!registerWindowClass()) {
        showBox("Chyba pri registracii triedy okna.", "ERROR", Icon::warning);
        return false;
    }
    if (fullscreen && modelOpened())
        coverDesktop(rect);
    else if (fullscreen && !enterFullscreenMode(width, height, colorBits))
        return false;

    showCursor(false);

    uint32_t style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    uint32_t exStyle = fullscreen ? WS_EX_APPWINDOW : (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    adjustWindowRectEx(rect, style, false, exStyle);

    windowHandle = createWindow(exStyle, CLASS_NAME, title,
                                style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, instanceHandle);
    if (!windowHandle) return failCreation("Chyba pri tvorbe okna.");

    fillPixelFormatDescriptorOnce(colorBits);

    deviceContext = getDC(windowHandle);
    if (!deviceContext) return failCreation("Nejde vytvorit GL Device Context.");

    int pixelFormat = chooseFormat();
    if (pixelFormat == 0) return failCreation("Nejde nájst PixelFormat.");
    if (!setPixelFormat(deviceContext, pixelFormat, pixelFormatDescriptor))
        return failCreation("Nejde nastavit PixelFormat.");

    renderingContext = createContext(deviceContext);
    if (!renderingContext) return failCreation("Nejde vytvorit GL Rendering Context.");
    if (!makeCurrent(deviceContext, renderingContext))
        return failCreation("Nejde aktivovat GL Rendering Context.");

    showWindow(windowHandle);
    setForegroundWindow(windowHandle);
    setFocus(windowHandle);

    // Size messages during construction are not forwarded: the Viewer sizes itself.
    Viewer* viewer = new (std::nothrow) Viewer(reading.get());
    if (!viewer) return failCreation(SCENE_ERROR_TEXT);
    reading.release();  // the Viewer's now
    currentViewer = viewer;
    if (viewer->readingStopped) {
        // The user stopped it: nothing half shown, nothing to tell.
        closeGlWindow();
        readingStopped = true;
        return false;
    }
    // A model the user named that cannot be read says so itself, in words the user can act on.
    std::string modelError = viewer->shown ? openingError(*viewer->shown) : std::string();
    if (!sceneError && modelError.empty()) return true;

    // Its GL objects go while the context is still current.
    delete currentViewer;
    currentViewer = nullptr;
    if (!modelError.empty()) return failOpening(modelError.c_str());
    return failCreation(SCENE_ERROR_TEXT);
}

void destroyGlWindow() {
    showCursor(true);
    if (fullscreen) changeDisplaySettings(nullptr, 0);

    if (renderingContext) {
        if (!makeCurrent(nullptr, nullptr))
            showBox("DC a RC chyba.", "ERROR", Icon::information);
        if (!deleteContext(renderingContext))
            showBox("Chyba: Delete Rendering Context.", "ERROR", Icon::information);
        renderingContext = nullptr;
    }
    if (deviceContext) {
        if (!releaseDC(windowHandle, deviceContext))
            showBox("Chyba: Uvolnenia Device Context.", "ERROR", Icon::information);
        deviceContext = nullptr;
    }
    if (windowHandle) {
        if (!destroyWindow(windowHandle)) showBox("Chyba: hWnd.", "ERROR", Icon::information);
        windowHandle = nullptr;
    }
    if (!unregisterClass(CLASS_NAME, instanceHandle)) {
        showBox("Nejde odregistrovat okno.", "ERROR", Icon::information);
        instanceHandle = nullptr;
    }
}

void closeGlWindow() {
    delete currentViewer;
    currentViewer = nullptr;
    destroyGlWindow();
}

intptr_t windowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The high word tells minimised; activation lets an opened model's pointer go.
        active = highWord(wParam) == 0;
        focused = lowWord(wParam) != WA_INACTIVE;
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
        break;
    case WM_CLOSE:
        // The main loop ends on the quit message and tears the window down itself.
        postQuitMessage(0);
        return 0;
    case WM_DROPFILES:
        // Opened between frames, where the model may be replaced; of several, the last counts.
        if (const char* path = droppedPath(wParam)) droppedFile = path;
        return 0;
    case WM_SIZE:
        // Sizes sent during creation and teardown arrive while no Viewer exists.
        if (currentViewer)
            currentViewer->resize(static_cast<int>(lowWord(static_cast<uintptr_t>(lParam))),
                                  static_cast<int>(highWord(static_cast<uintptr_t>(lParam))));
        return 0;
    default:
        if (handleInputMessage(message, wParam) || handleWheelMessage(message, wParam)) return 0;
        break;
    }
    return defWindowProc(window, message, wParam, lParam);
}
