// Orbit mode: drags turn and pan the camera about what lies under the pointer, the wheel zooms
// toward it.
#include <algorithm>
#include <cmath>

#include "camera/navigator.h"
#include "camera/view_framing.h"
#include "state/keys.h"

namespace {

// The angle whose cosine is 0.9998 is about 0.02 radians, so a pitch ends a little over one degree
// from the vertical.
constexpr float STEEPEST = 0.9998f;  // |direction.y| the pitch stops at, short of the vertical

// Rodrigues' rotation of v about the unit axis.
Vec3 rotated(const Vec3& v, const Vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 cross = {axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z,
                        axis.x * v.y - axis.y * v.x};
    // The share of v along the axis, which turning leaves alone. With axis (0, 1, 0) and a quarter
    // turn, v = (1, 0, 0) becomes (0, 0, -1): a positive yaw is counterclockwise seen from above.
    const float along = dot(axis, v) * (1 - c);
    return {v.x * c + cross.x * s + axis.x * along, v.y * c + cross.y * s + axis.y * along,
            v.z * c + cross.z * s + axis.z * along};
}

// Turns the eye's offset and all three camera axes by the same angle, so the pivot keeps its place
// in the picture. The axis must be of unit length.
void rotateCamera(Camera& camera, const Vec3& pivot, const Vec3& axis, float angle) {
    const Vec3 offset = {camera.position.x - pivot.x, camera.position.y - pivot.y,
                         camera.position.z - pivot.z};
    camera.position = add(pivot, rotated(offset, axis, angle));
    camera.direction = rotated(camera.direction, axis, angle);
    camera.up = rotated(camera.up, axis, angle);
    camera.right = rotated(camera.right, axis, angle);
    // Rounding would otherwise build up in the axes over many frames of small turns.
    normalize(camera.direction);
    normalize(camera.up);
    normalize(camera.right);
}

}  // namespace

void orbitAbout(Camera& camera, const Vec3& pivot, float yaw, float pitch) {
    rotateCamera(camera, pivot, {0, 1, 0}, yaw);
    // Taken after the yaw, so a refused pitch still leaves the sideways turn in place.
    const Camera before = camera;
    Vec3 axis = camera.right;
    normalize(axis);
    rotateCamera(camera, pivot, axis, pitch);
    // Over the vertical the view would flip: the pitch stops where it was.
    if (std::fabs(camera.direction.y) > STEEPEST || camera.up.y < 0) {
        // The test on up.y catches a pitch big enough to jump past the limit in one call, where
        // direction.y is already small again but the picture is upside down.
        camera.position = before.position;
        camera.direction = before.direction;
        camera.up = before.up;
        camera.right = before.right;
    }
}

// The point under the pointer, or where the model's centre lies along that ray; its depth along
// the view is what a pan moves at.
Vec3 Navigator::grabbedPoint(const Camera& camera, const NavigationScene& scene,
                             const platform::Point& at, float& depth) const {
    const Vec3 ray = pointerRay(camera, scene, at.x, at.y);
    WorldHit hit;
    Vec3 point = scene.centre;
    if (castWorld(scene, camera.position, ray, INFINITY, hit)) point = hit.point;
    Vec3 forward = camera.direction;
    normalize(forward);
    const Vec3 toPoint = {point.x - camera.position.x, point.y - camera.position.y,
                          point.z - camera.position.z};
    // Depth along the view, not distance along the ray, because the size of a pixel in the world
    // grows with depth. The floor keeps it positive when the point is beside or behind the eye.
    depth = std::max(dot(toPoint, forward), static_cast<float>(NEAR_FLOOR * scene.diagonal));
    return point;
}

// Runs before orbit() in each frame and shares its pivot, so the keys go on turning about the last
// grabbed point until setMode clears hasPivot.
void Navigator::orbitByKeys(Camera& camera, float fps, const NavigationScene& scene) {
    if (!hasPivot) {
        pivot = scene.centre;
        hasPivot = true;
    }
    // A frame rate of zero or one that is not finite gives no time, hence no movement. At 60
    // frames a second a turn key gives 1.5 / 60 = 0.025 radians, or 0.005 with Shift.
    const float seconds = std::isfinite(fps) && fps > 0 ? 1 / fps : 0;
    const float pace = seconds * (keys[VK_SHIFT] ? 0.2f : 1.0f);
    const float turn = ORBIT_RADIANS_PER_SECOND * pace;
    float yaw = 0, pitch = 0;
    if (keys[VK_RIGHT]) yaw -= turn;
    if (keys[VK_LEFT]) yaw += turn;
    if (keys[VK_PRIOR]) pitch -= turn;
    if (keys[VK_NEXT]) pitch += turn;
    if (yaw != 0 || pitch != 0) orbitAbout(camera, pivot, yaw, pitch);
    float towards = 0;
    if (keys[VK_UP] || keys[KEY_W]) towards += 1;
    if (keys[VK_DOWN] || keys[KEY_S]) towards -= 1;
    if (towards == 0) return;
    const Vec3 toPivot = {pivot.x - camera.position.x, pivot.y - camera.position.y, pivot.z - camera.position.z};
    const float distance = std::max(std::sqrt(dot(toPivot, toPivot)), static_cast<float>(NEAR_FLOOR * scene.diagonal));
    Vec3 forward = camera.direction;
    normalize(forward);
    // Never onto or past the point: a fraction of what is left each frame.
    const float step = distance * std::min(ZOOM_PER_SECOND * pace, 0.5f) * towards;
    // The move follows the view, not the line to the pivot; the pivot only sets the pace, 1% of
    // its distance a frame at 60 frames a second.
    camera.position = add(camera.position, scaled(forward, step));
}

void Navigator::orbit(Camera& camera, const NavigationScene& scene, int notches) {
    platform::Point pointer = last;
    platform::getCursorPos(pointer);
    const bool left = keys[VK_LBUTTON] != 0;
    const bool right = keys[VK_RBUTTON] != 0;
    // Only a fresh press grabs: control() records the buttons after every mode, so one still held
    // from another mode starts no drag here.
    if ((left && !leftWasDown) || (right && !rightWasDown)) {
        pivot = grabbedPoint(camera, scene, pointer, pivotDepth);
        hasPivot = true;
        dragging = true;
    }
    if (!left && !right) dragging = false;
    const float dx = static_cast<float>(pointer.x - last.x);
    const float dy = static_cast<float>(pointer.y - last.y);
    if (dragging && (dx != 0 || dy != 0)) {
        if (right || keys[VK_SHIFT]) {
            const double height = scene.viewportHeight > 0 ? scene.viewportHeight : 1;
            // World units per pixel at the grabbed depth: the height of the view there divided by
            // the window's height in pixels.
            const auto perPixel = static_cast<float>(
                2 * pivotDepth * std::tan(FIELD_OF_VIEW / 2 * 3.14159265358979323846 / 180) / height);
            Vec3 across = camera.right, up = camera.up;
            normalize(across);
            normalize(up);
            // The grabbed point follows the pointer.
            camera.position = add(camera.position, add(scaled(across, -dx * perPixel), scaled(up, dy * perPixel)));
        } else {
            // A drag of 100 pixels turns 0.6 radians, about 34 degrees.
            orbitAbout(camera, pivot, -dx * ORBIT_RADIANS_PER_PIXEL, -dy * ORBIT_RADIANS_PER_PIXEL);
        }
    }
    if (notches != 0) {
        const Vec3 ray = pointerRay(camera, scene, pointer.x, pointer.y);
        float depth = 1;
        // Kept in locals, so zooming during a drag leaves its pivot and pan depth alone.
        const Vec3 target = grabbedPoint(camera, scene, pointer, depth);
        const Vec3 toTarget = {target.x - camera.position.x, target.y - camera.position.y,
                               target.z - camera.position.z};
        const float distance = std::max(dot(toTarget, ray), static_cast<float>(NEAR_FLOOR * scene.diagonal));
        // A wheel spun hard between two frames still moves a bounded way.
        const int taken = std::clamp(notches, -10, 10);
        // One notch in covers 0.2 of the distance and two 0.36; one notch out gives 1 - 1 / 0.8 =
        // -0.25, so 100 goes to 80 and back to 100.
        const float moved = distance * (1 - std::pow(ZOOM_PER_NOTCH, static_cast<float>(taken)));
        camera.position = add(camera.position, scaled(ray, moved));
    }
    // Stored with no button down too, so a new drag does not start with a jump.
    last = pointer;
}
