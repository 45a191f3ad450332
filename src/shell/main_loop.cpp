// The program's entry point and its message loop.
#include "shell/main_loop.h"

#include "render/viewer.h"
#include "shell/dropped_file.h"
#include "state/flags.h"
#include "shell/gl_window.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "state/settings.h"

using namespace platform;

namespace {

constexpr const char* TITLE = "Plexara";
// A model the user named that could not be shown is a failure the caller must see; the scene's
// start keeps ending with 0 as it always has.
constexpr int EXIT_NOT_SHOWN = 1;

bool askFullscreen() {
    const char* text = useEnglish ? "Would You Like To Run In Fullscreen Mode?" : "Cela obrazovka?";
    const char* caption =
        useEnglish ? "Start FullScreen?" : "Nastavenie obrazovky (pocas behu pomocou F1)";
    return messageBox(text, caption, Buttons::yesNo, Icon::question, Owner::none) == Answer::yes;
}

bool openWindow() {
    return createGlWindow(windowTitle().c_str(), Settings.width, Settings.height,
                          Settings.colorBits, fullscreen);
}

// A model whose reading the user stopped was not asked for any more.
int notShownStatus() { return modelOpened() && !readingStopped ? EXIT_NOT_SHOWN : 0; }

// F1: everything is made again in the other display mode. A press that came while the mode's
// boxes were up is not another F1: it would bring the same boxes back, round after round.
bool switchDisplayMode() {
    keys[VK_F1] = 0;
    closeGlWindow();
    fullscreen = !fullscreen;
    const bool opened = openWindow();
    keys[VK_F1] = 0;
    return opened;
}

}  // namespace

std::string windowTitle() {
    return modelOpened() ? std::string(TITLE) + " - " + fileNameOf(Files.openedModel) : TITLE;
}

int WinMain(InstanceHandle instance, InstanceHandle, const char*, int) {
    instanceHandle = instance;
    if (readSettings()) fullscreen = askFullscreen();
    if (!openWindow()) return notShownStatus();

    Message message = {};
    bool quit = false;
    bool done = false;
    while (!done) {
        if (peekMessage(message)) {
            if (message.message == WM_QUIT) {
                quit = true;
                break;
            }
            translateMessage(message);
            dispatchMessage(message);
            // An opened model's frame can take seconds: a key pressed gets a frame of its own
            // before its release is taken, so that a tap within one frame is seen. The scene
            // drains its queue first, as it always has.
            const bool pressed = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            if (!(pressed && modelOpened())) continue;
        }
        if (active && currentViewer) currentViewer->drawFrame();
        // The frame drawn in the pass that sees Escape is never presented.
        if (keys[VK_ESCAPE])
            done = true;
        else
            swapBuffers(deviceContext);
        // A failed re-creation has already been reported and cleaned up.
        if (keys[VK_F1] && !switchDisplayMode()) return notShownStatus();
        if (!done && !droppedFile.empty() && !openDroppedFile()) return notShownStatus();
    }

    closeGlWindow();
    // Escape leaves with the last message's parameter in hand (a key code), not an exit code.
    return quit ? static_cast<int>(message.wParam) : 0;
}
