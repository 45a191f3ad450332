#include "shell/dropped_file.h"

#include <memory>

#include "platform/platform.h"
#include "render/shown_model.h"
#include "render/viewer.h"
#include "shell/gl_window.h"
#include "shell/main_loop.h"
#include "state/flags.h"
#include "state/program_files.h"
#include "state/settings.h"

using namespace platform;

std::string droppedFile;

namespace {

// The scene's window was made for the scene (a shallower depth buffer than a model asks for,
// the scene's GL state): the model is read once without textures to see that it can be shown,
// and then the window is made anew for it, as F1 makes it anew.
bool openInPlaceOfScene(const std::string& path) {
    std::unique_ptr<ShownModel> trial(newOpenedModel(path, programDataFolder(), false));
    const std::string error = trial ? openingError(*trial) : "Cannot read " + path + ": out of memory";
    trial.reset();
    if (!error.empty()) {
        messageBox(error.c_str(), "Error", Buttons::ok, Icon::error, Owner::none);
        return true;
    }
    openModel(path);
    closeGlWindow();
    return createGlWindow(windowTitle().c_str(), Settings.width, Settings.height, Settings.colorBits,
                          fullscreen);
}

}  // namespace

bool openDroppedFile() {
    const std::string path = droppedFile;
    droppedFile.clear();
    if (path.empty() || !currentViewer) return true;
    if (!modelOpened()) return openInPlaceOfScene(path);
    if (currentViewer->openModelFile(path)) setWindowTitle(windowHandle, windowTitle().c_str());
    return true;
}
