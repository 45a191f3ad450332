// Where an opened model stands in the world: the model point drawn at the world's origin and
// which of the model's axes is up. The world is OpenGL's (+Y up); DXF models are Z up, models
// converted from Y-up programs keep Y up. The faces' ray tree holds model coordinates less the
// origin (the "local" frame), so that survey coordinates keep their digits in single precision.
#pragma once

#include "camera/camera.h"

enum class UpAxis : unsigned char { z, y };

struct ModelFrame {
    double origin[3] = {0, 0, 0};  // model coordinates
    UpAxis up = UpAxis::z;
};

// Local (model less origin) and world directions or offsets: an exchange of axes, no scaling.
// Z up: local (x, y, z) is world (x, z, -y).
Vec3 worldFromLocal(const ModelFrame& frame, const double (&local)[3]);
void localFromWorld(const ModelFrame& frame, const Vec3& world, double (&local)[3]);
// A world point in model coordinates (the file's), in double precision.
void modelFromWorld(const ModelFrame& frame, const Vec3& world, double (&model)[3]);
