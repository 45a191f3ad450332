#include "camera/world_rays.h"

#include <cmath>

#include "camera/view_framing.h"

Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 scaled(const Vec3& v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool castWorld(const NavigationScene& scene, const Vec3& from, const Vec3& direction,
               float maxDistance, WorldHit& hit) {
    if (!scene.faces) return false;
    double origin[3], toward[3];
    localFromWorld(scene.frame, from, origin);
    localFromWorld(scene.frame, direction, toward);
    BvhRay ray = {{static_cast<float>(origin[0]), static_cast<float>(origin[1]), static_cast<float>(origin[2])},
                  {static_cast<float>(toward[0]), static_cast<float>(toward[1]), static_cast<float>(toward[2])},
                  maxDistance};
    BvhHit found;
    if (!scene.faces->cast(ray, found, scene.shown, scene.shownCount)) return false;
    const double normal[3] = {found.normal[0], found.normal[1], found.normal[2]};
    hit.distance = found.distance;
    hit.point = add(from, scaled(direction, found.distance));
    hit.normal = worldFromLocal(scene.frame, normal);
    hit.slot = found.slot;
    hit.index = found.index;
    return true;
}

Vec3 pointerRay(const Camera& camera, const NavigationScene& scene, int x, int y) {
    const double width = scene.viewportWidth > 0 ? scene.viewportWidth : 1;
    const double height = scene.viewportHeight > 0 ? scene.viewportHeight : 1;
    const double tanVertical = std::tan(FIELD_OF_VIEW / 2 * 3.14159265358979323846 / 180);
    const double tanHorizontal = tanVertical * width / height;
    const auto across = static_cast<float>((2 * (x + 0.5) / width - 1) * tanHorizontal);
    const auto upward = static_cast<float>((1 - 2 * (y + 0.5) / height) * tanVertical);
    Vec3 right = camera.right;
    Vec3 up = camera.up;
    Vec3 forward = camera.direction;
    normalize(right);
    normalize(up);
    normalize(forward);
    Vec3 ray = add(forward, add(scaled(right, across), scaled(up, upward)));
    normalize(ray);
    return ray;
}
