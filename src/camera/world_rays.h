// Rays in the world against an opened model's faces: what orbiting, walking and picking cast.
#pragma once

#include <cstddef>
#include <cstdint>

#include "camera/camera.h"
#include "camera/face_bvh.h"
#include "camera/model_frame.h"

// What rays and the camera modes need of the model and the window, given each frame.
struct NavigationScene {
    const FaceBvh* faces = nullptr;  // null: nothing is met
    ModelFrame frame;
    const uint8_t* shown = nullptr;  // by layer slot, 0 hidden; null: all shown
    size_t shownCount = 0;
    Vec3 centre = {0, 0, 0};         // the model's centre in the world
    double diagonal = 1;             // of the model's box
    double unitsPerMetre = 1;        // the model's units
    int viewportWidth = 800;
    int viewportHeight = 600;
};

struct WorldHit {
    float distance;  // in the ray direction's lengths
    Vec3 point;
    Vec3 normal;     // unit, of either side
    uint32_t slot;   // the face's layer slot and its index there
    uint32_t index;
};

// The nearest shown face along the ray within maxDistance; false when none.
bool castWorld(const NavigationScene& scene, const Vec3& from, const Vec3& direction,
               float maxDistance, WorldHit& hit);

// The unit direction from the eye through window pixel (x, y), counted from the top left, for
// the frame's perspective (its field of view and the viewport's aspect).
Vec3 pointerRay(const Camera& camera, const NavigationScene& scene, int x, int y);

Vec3 add(const Vec3& a, const Vec3& b);
Vec3 scaled(const Vec3& v, float factor);
float dot(const Vec3& a, const Vec3& b);
