// TEMPORARY: stand-ins for modules other helpers are building (settings, key table, camera,
// frame timer, frame-rate text, bitmap font, heads-up display, DXF reader). Just enough for the
// window layer and main loop to link and run; delete this file once the real modules land.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "camera/camera.h"
#include "model/dxf_model.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "render/fps_text.h"
#include "render/frame_timer.h"
#include "render/viewer.h"
#include "shell/flags.h"
#include "shell/keys.h"
#include "shell/settings.h"

StartupSettings Settings;

bool readSettings() {
    FILE* file = std::fopen("data/init.txt", "rb");
    if (!file) return true;
    bool ask = false;
    char line[100];
    while (std::fgets(line, sizeof line, file)) {
        char* eq = std::strchr(line, '=');
        if (!eq) continue;
        *eq = 0;
        const char* value = eq + 1;
        if (!std::strcmp(line, "width")) Settings.width = std::atoi(value);
        if (!std::strcmp(line, "height")) Settings.height = std::atoi(value);
        if (!std::strcmp(line, "fullscreen")) {
            if (*value == 'y') fullscreen = true;
            if (*value == 'n') fullscreen = false;
            if (*value == 'm') ask = true;
        }
        if (!std::strcmp(line, "language")) useEnglish = std::atoi(value) == 0;
    }
    std::fclose(file);
    return ask;
}

unsigned char keys[256];

bool handleInputMessage(uint32_t message, uintptr_t wParam) {
    switch (message) {
    case platform::WM_KEYDOWN: if (wParam < 256) keys[wParam] = 1; return true;
    case platform::WM_KEYUP: if (wParam < 256) keys[wParam] = 0; return true;
    case platform::WM_LBUTTONDOWN: keys[VK_LBUTTON] = 1; return true;
    case platform::WM_LBUTTONUP: keys[VK_LBUTTON] = 0; return true;
    case platform::WM_RBUTTONDOWN: keys[VK_RBUTTON] = 1; return true;
    case platform::WM_RBUTTONUP: keys[VK_RBUTTON] = 0; return true;
    default: return false;
    }
}

Camera::Camera() {
    reset();
    platform::setCursorPos(Settings.width / 2, Settings.height / 2);
}
void Camera::reset() {
    position = {1, 0.5f, 0};
    direction = {0, 0, -1};
    up = {0, 1, 0};
    right = {1, 0, 0};
}
void Camera::apply() const {}
void Camera::control(float) {
    platform::Point p;
    platform::getCursorPos(p);
    platform::setCursorPos(Settings.width / 2, Settings.height / 2);
}

FrameTimer::FrameTimer() {}
void updateFrameRate(FrameTimer&, float&, float&, float&, float&, char fpsText[30]) {
    std::strcpy(fpsText, "200.");
}

BitmapFont::BitmapFont(const char* path, bool& errorFlag) {
    FILE* file = std::fopen(path, "rb");
    errorFlag = file == nullptr;
    if (file) std::fclose(file);
}
BitmapFont::~BitmapFont() {}
void BitmapFont::begin2D() {}
void BitmapFont::end2D() {}
void BitmapFont::print(int, int, const char*, int) {}

void Viewer::drawCursor() {}
void Viewer::drawHelp() {}

Layer::~Layer() { std::free(facesBegin); }
DxfModel::DxfModel(const char* path) {
    file = std::fopen(path, "r");
    if (!file) {
        sceneError = true;
        return;
    }
    char text[100];
    if (!std::fgets(text, sizeof text, file) || std::atoi(text) != 0 ||
        !std::fgets(text, sizeof text, file) || std::strncmp(text, "SECTION", 7) != 0) {
        platform::messageBox("Chybny zaciatok suboru", "Chyba", platform::Buttons::ok,
                             platform::Icon::none, platform::Owner::none);
        sceneError = true;
    }
    std::fclose(file);
    file = nullptr;
}
DxfModel::~DxfModel() {}
