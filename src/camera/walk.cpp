// Walk mode: the eye at eye height over the floor below it, moved at walking pace as far as the
// walls allow.
#include <algorithm>
#include <cmath>

#include "camera/navigator.h"
#include "state/keys.h"

namespace {

constexpr float SLOW_DIVISOR = 5.0f;  // Shift, as in fly
constexpr float LEAST_MOVE = 1e-7f;   // of the model's diagonal: below this nothing is cast
constexpr float LEAST_COSINE = 0.25f;  // walls met more glancingly keep the room of this slant

Vec3 horizontal(const Vec3& v) {
    Vec3 flat = {v.x, 0, v.z};
    normalize(flat);
    return flat;
}

// Where the eye faces on the ground: its view, or looking straight down or up, its up.
Vec3 heading(const Camera& camera) {
    const Vec3 flat = horizontal(camera.direction);
    if (flat.x != 0 || flat.z != 0) return flat;
    return horizontal(camera.direction.y < 0 ? camera.up : scaled(camera.up, -1));
}

// How far along the unit direction the body may go before a wall, rays at knee and chest height.
float freeDistance(const NavigationScene& scene, const Vec3& eye, const Vec3& along, float wanted,
                   Vec3& wallNormal) {
    const float height = Navigator::eyeHeight(scene);
    const auto body = static_cast<float>(BODY_METRES * scene.unitsPerMetre);
    const auto step = static_cast<float>(STEP_METRES * scene.unitsPerMetre);
    float allowed = wanted;
    for (const float above : {step + 0.01f * height, 0.9f * height}) {
        const Vec3 from = {eye.x, eye.y - height + above, eye.z};
        WorldHit hit;
        // Far enough for the body's room even to a wall met at a slant.
        if (!castWorld(scene, from, along, wanted + body / LEAST_COSINE, hit)) continue;
        // The body keeps its room square to the wall, which along a slanting ray is more.
        const float cosine = std::max(std::fabs(dot(along, hit.normal)), LEAST_COSINE);
        const float room = std::max(0.0f, hit.distance - body / cosine);
        if (room < allowed) {
            allowed = room;
            wallNormal = horizontal(hit.normal);
        }
    }
    return allowed;
}

// Moves the eye by move as far as walls allow; a wall met takes the rest of the move along it.
void moveBody(Camera& camera, const NavigationScene& scene, const Vec3& move) {
    Vec3 remaining = move;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const float length = std::sqrt(dot(remaining, remaining));
        if (!(length > LEAST_MOVE * scene.diagonal)) return;
        const Vec3 along = scaled(remaining, 1 / length);
        Vec3 wall = {0, 0, 0};
        const float allowed = freeDistance(scene, camera.position, along, length, wall);
        camera.position = add(camera.position, scaled(along, allowed));
        if (allowed >= length) return;
        // What is left, less its part into the wall.
        const Vec3 left = scaled(along, length - allowed);
        remaining = add(left, scaled(wall, -dot(left, wall)));
    }
}

}  // namespace

float Navigator::eyeHeight(const NavigationScene& scene) {
    return static_cast<float>(EYE_HEIGHT_METRES * scene.unitsPerMetre);
}

float Navigator::walkSpeed(const NavigationScene& scene) {
    return static_cast<float>(WALK_METRES_PER_SECOND * scene.unitsPerMetre);
}

void walkStep(Camera& camera, const NavigationScene& scene, const Vec3& move, float seconds,
              float& fallSpeed) {
    moveBody(camera, scene, move);

    const float height = Navigator::eyeHeight(scene);
    const auto step = static_cast<float>(STEP_METRES * scene.unitsPerMetre);
    const float feet = camera.position.y - height;
    const Vec3 from = {camera.position.x, feet + step, camera.position.z};
    WorldHit floor;
    // Nothing below: the eye stays at its height, as over the edge of the world.
    if (!castWorld(scene, from, {0, -1, 0}, INFINITY, floor)) {
        fallSpeed = 0;
        return;
    }
    const float floorLevel = floor.point.y;
    if (floorLevel >= feet) {
        camera.position.y = floorLevel + height;  // level, or a stair up
        fallSpeed = 0;
        return;
    }
    fallSpeed += static_cast<float>(GRAVITY_METRES * scene.unitsPerMetre) * seconds;
    camera.position.y = std::max(floorLevel, feet - fallSpeed * seconds) + height;
    if (camera.position.y - height <= floorLevel) fallSpeed = 0;
}

void Navigator::landOnFloor(Camera& camera, const NavigationScene& scene) {
    WorldHit floor;
    if (castWorld(scene, camera.position, {0, -1, 0}, INFINITY, floor))
        camera.position.y = floor.point.y + eyeHeight(scene);
}

void Navigator::walk(Camera& camera, float fps, const NavigationScene& scene, bool hold) {
    const float seconds = std::isfinite(fps) && fps > 0 ? 1 / fps : 0;
    const float pace = walkSpeed(scene) * (keys[VK_SHIFT] ? 1 / SLOW_DIVISOR : 1) * seconds;
    const Vec3 forward = heading(camera);
    const Vec3 right = {-forward.z, 0, forward.x};
    float ahead = 0, aside = 0;
    if (keys[VK_UP] || keys[KEY_W] || keys[VK_LBUTTON]) ahead += 1;
    if (keys[VK_DOWN] || keys[KEY_S] || keys[VK_RBUTTON]) ahead -= 1;
    if (keys[KEY_D]) aside += 1;
    if (keys[KEY_A]) aside -= 1;
    Vec3 move = add(scaled(forward, ahead), scaled(right, aside));
    normalize(move);  // diagonally no faster
    walkStep(camera, scene, scaled(move, pace), seconds, fallSpeed);
    camera.turnByInput(fps, hold);
}
