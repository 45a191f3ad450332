#include "camera/navigator.h"

#include <cmath>

#include "state/flags.h"
#include "state/keys.h"
#include "state/settings.h"

namespace {

constexpr float SLOW_DIVISOR = 5.0f;  // Shift, as in the scene

}  // namespace

const char* navigationModeName(NavigationMode mode) {
    switch (mode) {
    case NavigationMode::orbit: return "orbit";
    case NavigationMode::walk: return "walk";
    default: return "fly";
    }
}

Navigator::~Navigator() { showCursor(false); }

bool Navigator::pointerFree() const {
    return mode == NavigationMode::orbit || pointerLetGo || panelOpen || !focused;
}

// The display count is the OS's: shown once when the pointer is freed, hidden once when it is
// taken back, so that the window layer's own count stays as it left it.
void Navigator::showCursor(bool shown) {
    if (shown == cursorShown) return;
    platform::showCursor(shown);
    cursorShown = shown;
}

void Navigator::setMode(NavigationMode next, Camera& camera, const NavigationScene& scene) {
    mode = next;
    dragging = false;
    hasPivot = false;
    fallSpeed = 0;
    if (mode == NavigationMode::walk) landOnFloor(camera, scene);
}

void Navigator::control(Camera& camera, float fps, const NavigationScene& scene, int notches) {
    const bool free = pointerFree();
    showCursor(free);
    // Taken back, the pointer starts from the centre: where it was while free turns nothing.
    const bool hold = !free && wasHolding;
    if (!free && !wasHolding) platform::setCursorPos(Settings.width / 2, Settings.height / 2);
    wasHolding = !free;

    if (keys[KEY_R]) {
        camera.reset();
        keys[KEY_R] = 0;
        fallSpeed = 0;
        if (mode == NavigationMode::walk) landOnFloor(camera, scene);
    }
    switch (mode) {
    case NavigationMode::orbit:
        orbitByKeys(camera, fps, scene);
        orbit(camera, scene, notches);
        break;
    case NavigationMode::walk: walk(camera, fps, scene, hold); break;
    default: fly(camera, fps, hold); break;
    }
    leftWasDown = keys[VK_LBUTTON] != 0;
    rightWasDown = keys[VK_RBUTTON] != 0;
    camera.apply();
}

void Navigator::fly(Camera& camera, float fps, bool hold) {
    const float step = (keys[VK_SHIFT] ? camera.speed / SLOW_DIVISOR : camera.speed) / fps;
    if (keys[VK_UP] || keys[KEY_W] || keys[VK_LBUTTON]) camera.move(0, 0, step);
    if (keys[VK_DOWN] || keys[KEY_S] || keys[VK_RBUTTON]) camera.move(0, 0, -step);
    if (keys[KEY_D]) camera.move(step, 0, 0);
    if (keys[KEY_A]) camera.move(-step, 0, 0);
    // Up and down along the world's vertical, whichever way the eye looks.
    if (keys[KEY_E]) camera.position.y += step;
    if (keys[KEY_Q]) camera.position.y -= step;
    camera.turnByInput(fps, hold);
}
