// How an opened model is shown, from its extent alone: the box the camera frames, the start pose
// at a window's aspect, the travel speed and the depth range of each frame. No GL here.
#pragma once

#include "camera/camera.h"

constexpr double FIELD_OF_VIEW = 45.0;        // vertical, degrees: the frame's perspective
constexpr double START_ELEVATION = 25.0;      // degrees above the horizontal, looking down
constexpr double VIEW_FILL = 0.9;             // of the window's height or width the box may take
constexpr double SPEED_PER_DIAGONAL = 0.2;    // travel per second, in box diagonals
constexpr double WHEEL_FACTOR = 1.25;         // speed change of one wheel notch
constexpr int WHEEL_STEP_LIMIT = 50;          // notches either way from the start speed

// The model's extent in world coordinates (Y up); never empty, inverted or infinite.
struct ViewBox {
    double centre[3];
    double half[3];  // half the size along each axis, each >= 0
};

// The box of a model's bounds (DXF coordinates, Z up). The frame turns the model by -90° about
// x, so (x, y, z) is shown at (x, z, -y). No bounds, or bounds that are not finite numbers,
// give a box of 2 around the origin; a single point a box of 2 around it.
ViewBox viewBoxOf(bool hasBounds, const float (&min)[3], const float (&max)[3]);
double diagonalOf(const ViewBox& box);

// Outside the box on its front side (DXF -Y), raised by START_ELEVATION, looking at its centre,
// as close as the whole box fits VIEW_FILL of the view at this aspect (width / height).
CameraPose framedPose(const ViewBox& box, double aspect);

// The start speed, and that speed after a number of wheel notches (clamped to the limit).
float travelSpeed(const ViewBox& box);
int clampWheelSteps(long steps);
float wheelSpeed(const ViewBox& box, int steps);

// Near and far planes for an eye looking along direction: nothing of the box that is in view
// lies nearer than near or farther than far. Near is kept as far out as that allows, since the
// depth buffer's precision follows it; from inside the box it is a small part of the diagonal.
struct DepthRange {
    double nearPlane;
    double farPlane;
};
constexpr double NEAR_FLOOR = 1e-4;  // the nearest near plane, in box diagonals
DepthRange depthRange(const ViewBox& box, const Vec3& eye, const Vec3& direction, double aspect);
