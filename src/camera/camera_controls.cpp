#include <cstdint>

#include "camera/camera.h"
#include "platform/platform.h"
#include "state/keys.h"
#include "state/settings.h"

namespace {

constexpr float NORMAL_SPEED = 5.0f;    // world units per second
constexpr float SLOW_SPEED = 1.0f;      // while Shift is held
constexpr float POINTER_FACTOR = 0.005f;  // turn input per pixel of pointer offset
constexpr float KEY_TURN_FACTOR = 0.3f;    // turn input per unit of step

// Pixels to turn input; the difference is taken wide so that no pointer value can overflow it.
float offset(int position, int centre) {
    return static_cast<float>(static_cast<int64_t>(position) - centre) * POINTER_FACTOR;
}

}  // namespace

void Camera::control(float fps) {
    const float speed = keys[VK_SHIFT] ? SLOW_SPEED : NORMAL_SPEED;
    const float step = speed / fps;  // one frame's distance: speed times the last frame's time

    if (keys[KEY_R]) {
        reset();
        keys[KEY_R] = 0;
    }
    if (keys[VK_UP] || keys[VK_LBUTTON]) move(0, 0, step);
    if (keys[VK_DOWN] || keys[VK_RBUTTON]) move(0, 0, -step);

    const int centreX = Settings.width / 2;
    const int centreY = Settings.height / 2;
    platform::Point pointer = {centreX, centreY};
    // An unreadable pointer gives no offset this frame; it is still pulled back to the centre.
    if (!platform::getCursorPos(pointer)) pointer = {centreX, centreY};
    platform::setCursorPos(centreX, centreY);

    float yaw = offset(pointer.x, centreX);
    float tilt = offset(pointer.y, centreY);  // screen y grows downwards
    if (keys[VK_NEXT]) {
        tilt -= KEY_TURN_FACTOR * step;
    } else if (keys[VK_PRIOR]) {
        tilt += KEY_TURN_FACTOR * step;
    }
    if (keys[VK_RIGHT]) {
        yaw += KEY_TURN_FACTOR * step;
    } else if (keys[VK_LEFT]) {
        yaw -= KEY_TURN_FACTOR * step;
    }
    turn(yaw, -tilt);
    apply();
}
