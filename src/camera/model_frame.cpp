/*
 * Exchanges axes between the local frame and the world; only the step to model coordinates adds
 * the origin.
 */
#include "camera/model_frame.h"

Vec3 worldFromLocal(const ModelFrame& frame, const double (&local)[3]) {
    if (frame.up == UpAxis::y)
        return {static_cast<float>(local[0]), static_cast<float>(local[1]), static_cast<float>(local[2])};
    return {static_cast<float>(local[0]), static_cast<float>(local[2]), static_cast<float>(-local[1])};
}

void localFromWorld(const ModelFrame& frame, const Vec3& world, double (&local)[3]) {
    local[0] = world.x;
    if (frame.up == UpAxis::y) {
        local[1] = world.y;
        local[2] = world.z;
    } else {
        // Undoes the Z-up exchange: world (1, 3, -2) gives local (1, 2, 3).
        local[1] = -static_cast<double>(world.z);
        local[2] = world.y;
    }
}

void modelFromWorld(const ModelFrame& frame, const Vec3& world, double (&model)[3]) {
    localFromWorld(frame, world, model);
    // Added in double, so a large origin does not swallow the small local digits.
    for (int k = 0; k < 3; ++k) model[k] += frame.origin[k];
}
