#include "unit_program_state.h"

#include <cstring>

#include "fake_platform.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "shell/gl_window.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "state/settings.h"

void resetProgramState() {
    fake::reset();
    fullscreen = true;
    active = true;
    useEnglish = 1;
    sceneError = false;
    std::memset(keys, 0, sizeof keys);
    wheelTurn = 0;
    Files = ProgramFiles();
    Settings = StartupSettings();
    Files = ProgramFiles();
    instanceHandle = platform::moduleInstance();
    windowHandle = nullptr;
    deviceContext = nullptr;
    renderingContext = nullptr;
    currentViewer = nullptr;
}

void closeAnyWindow() {
    if (currentViewer) {
        delete currentViewer;
        currentViewer = nullptr;
    }
    if (windowHandle || deviceContext || renderingContext) destroyGlWindow();
}

std::vector<std::string> lastCalls(size_t n) {
    const auto& calls = fake::state().calls;
    if (n > calls.size()) n = calls.size();
    return std::vector<std::string>(calls.end() - static_cast<long>(n), calls.end());
}

std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : fake::state().boxes) texts.push_back(box.text);
    return texts;
}
