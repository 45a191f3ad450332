#include "camera/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "platform/platform.h"
#include "state/settings.h"

namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// About the world vertical; theta > 0 turns from -Z towards -X (to the left).
void rotateAboutY(Vec3& v, float cosTheta, float sinTheta) {
    const float x = v.x * cosTheta + v.z * sinTheta;
    const float z = v.z * cosTheta - v.x * sinTheta;
    v.x = x;
    v.z = z;
}

}  // namespace

void normalize(Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0 || std::isnan(length)) {
        v = {0, 0, 0};
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

Camera::Camera() {
    reset();
    // The controls measure the pointer's offset from this same point every frame, so the first
    // frame sees no motion.
    platform::setCursorPos(Settings.width / 2, Settings.height / 2);
}

void Camera::reset() {
    position = home.position;
    direction = home.direction;
    up = home.up;
    right = home.right;
}

void Camera::setPose(const CameraPose& pose) {
    position = pose.position;
    direction = pose.direction;
    up = pose.up;
    right = pose.right;
}

bool Camera::atHome() const {
    auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return same(position, home.position) && same(direction, home.direction) && same(up, home.up) &&
           same(right, home.right);
}

void Camera::move(float alongRight, float alongUp, float alongDirection) {
    position.x = alongRight * right.x + alongUp * up.x + alongDirection * direction.x + position.x;
    position.y = alongRight * right.y + alongUp * up.y + alongDirection * direction.y + position.y;
    position.z = alongRight * right.z + alongUp * up.z + alongDirection * direction.z + position.z;
}

void Camera::turn(float yaw, float pitch) {
    const float theta = std::atan2(-yaw, 1.0f);
    const float cosTheta = std::cos(theta);
    const float sinTheta = std::sin(theta);
    rotateAboutY(direction, cosTheta, sinTheta);
    normalize(direction);
    rotateAboutY(right, cosTheta, sinTheta);  // stays horizontal; its length is not relied on
    up = cross(right, direction);
    normalize(up);

    const Vec3 before = direction;
    direction = {before.x + pitch * up.x, before.y + pitch * up.y, before.z + pitch * up.z};
    normalize(direction);

    // Stop at the vertical instead of tilting over it: the tilt step's horizontal part is at
    // least what the view had left.
    const float tiltX = pitch * up.x;
    const float tiltZ = pitch * up.z;
    const float tiltHorizontal = std::sqrt(tiltX * tiltX + tiltZ * tiltZ);
    const float viewHorizontal = std::sqrt(before.x * before.x + before.z * before.z);
    if (tiltHorizontal >= viewHorizontal) {
        if (before.y > 0 && pitch > 0) direction = {0.0f, 1.0f, 0.0f};
        if (before.y < 0 && pitch < 0) direction = {0.0f, -1.0f, 0.0f};
    }
    if (before.x == 0 && before.z == 0) {
        if (before.y == 1 && pitch > 0) direction = {0.0f, 1.0f, 0.0f};
        if (before.y == -1 && pitch < 0) direction = {0.0f, -1.0f, 0.0f};
    }
    up = cross(right, direction);
    normalize(up);
}

LookAt Camera::lookAt() const {
    return {{position.x, position.y, position.z},
            {position.x + direction.x, position.y + direction.y, position.z + direction.z},
            {up.x, up.y, up.z}};
}

void Camera::apply() const {
    const LookAt view = lookAt();
    glLoadIdentity();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.centre[0], view.centre[1],
              view.centre[2], view.up[0], view.up[1], view.up[2]);
}
