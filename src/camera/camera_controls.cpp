#include <cstdint>

#include "camera/camera.h"
#include "platform/platform.h"
#include "state/keys.h"
#include "state/settings.h"

namespace {

// Turning by keys keeps the scene's pace whatever the model's size: its step is this speed's.
constexpr float NORMAL_SPEED = START_SPEED;  // world units per second
constexpr float SLOW_DIVISOR = 5.0f;         // while Shift is held
constexpr float POINTER_FACTOR = 0.005f;  // turn input per pixel of pointer offset
constexpr float KEY_TURN_FACTOR = 0.3f;    // turn input per unit of turn step

// Pixels to turn input; the difference is taken wide so that no pointer value can overflow it.
float offset(int position, int centre) {
    return static_cast<float>(static_cast<int64_t>(position) - centre) * POINTER_FACTOR;
}

}  // namespace

void Camera::control(float fps) {
    const bool slow = keys[VK_SHIFT] != 0;
    // One frame's distance: speed times the last frame's time.
    const float moveStep = (slow ? speed / SLOW_DIVISOR : speed) / fps;

    if (keys[KEY_R]) {
        reset();
        keys[KEY_R] = 0;
    }
    if (keys[VK_UP] || keys[VK_LBUTTON]) move(0, 0, moveStep);
    if (keys[VK_DOWN] || keys[VK_RBUTTON]) move(0, 0, -moveStep);
    turnByInput(fps, true);
    apply();
}

void Camera::turnByInput(float fps, bool holdPointer) {
    const bool slow = keys[VK_SHIFT] != 0;
    const float turnStep = (slow ? NORMAL_SPEED / SLOW_DIVISOR : NORMAL_SPEED) / fps;
    const int centreX = Settings.width / 2;
    const int centreY = Settings.height / 2;
    platform::Point pointer = {centreX, centreY};
    if (holdPointer) {
        // An unreadable pointer gives no offset this frame; it is still pulled back to the centre.
        if (!platform::getCursorPos(pointer)) pointer = {centreX, centreY};
        platform::setCursorPos(centreX, centreY);
    }

    float yaw = offset(pointer.x, centreX);
    float tilt = offset(pointer.y, centreY);  // screen y grows downwards
    if (keys[VK_NEXT]) {
        tilt -= KEY_TURN_FACTOR * turnStep;
    } else if (keys[VK_PRIOR]) {
        tilt += KEY_TURN_FACTOR * turnStep;
    }
    if (keys[VK_RIGHT]) {
        yaw += KEY_TURN_FACTOR * turnStep;
    } else if (keys[VK_LEFT]) {
        yaw -= KEY_TURN_FACTOR * turnStep;
    }
    turn(yaw, -tilt);
}
