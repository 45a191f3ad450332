// How an opened model is shown, from its extent alone: the box the camera frames, the start pose
// at a window's aspect, the travel speed and the depth range of each frame. No GL here.
#pragma once

#include "camera/camera.h"
#include "camera/model_frame.h"

constexpr double FIELD_OF_VIEW = 45.0;        // vertical, degrees: the frame's perspective
constexpr double START_ELEVATION = 30.0;      // degrees above the horizontal, looking down
constexpr double SLAB_ELEVATION = 45.0;       // the same for a model lower than wide and deep
constexpr double START_AZIMUTH = 30.0;        // degrees off the side the start view faces
constexpr double FLAT_SHARE = 1e-6;           // of the diagonal: a model no higher is flat
constexpr double VIEW_FILL = 0.9;             // of the window's height or width the box may take
constexpr double SPEED_PER_DIAGONAL = 0.2;    // travel per second, in box diagonals
constexpr double WHEEL_FACTOR = 1.25;         // speed change of one wheel notch
constexpr int WHEEL_STEP_LIMIT = 50;          // notches either way from the start speed

// The model's extent in world coordinates (Y up); never empty, inverted or infinite.
struct ViewBox {
    double centre[3];
    double half[3];  // half the size along each axis, each >= 0
};

// The box of a model's bounds in model coordinates. Z up (DXF's), the frame turns the model by
// -90° about x, so (x, y, z) is shown at (x, z, -y); Y up, it is shown as it is. No bounds, or
// bounds that are not finite numbers, give a box of 2 around the origin; a single point a box of
// 2 around it.
ViewBox viewBoxOf(bool hasBounds, const float (&min)[3], const float (&max)[3],
                  UpAxis up = UpAxis::z);
double diagonalOf(const ViewBox& box);
bool isFlat(const ViewBox& box);  // no higher than FLAT_SHARE of its diagonal

// Looking along direction at the box's centre, as close as the whole box fits VIEW_FILL of the
// view at this aspect (width / height). The picture's up is the world's vertical as seen, or
// where the view is vertical, upHint's (then north, world -Z, when upHint is vertical too).
CameraPose fittedPose(const ViewBox& box, double aspect, const Vec3& direction,
                      const Vec3& upHint = {0, 0, -1});

// The start view: a flat drawing from straight above with north up; anything else from above
// one side (by START_ELEVATION, or SLAB_ELEVATION when its height is the least of its three
// extents), turned START_AZIMUTH off that side: the front (world +Z, DXF -Y) when the box is at
// least as wide as it is deep, else the right (+X), so that its two largest extents show.
CameraPose framedPose(const ViewBox& box, double aspect);

enum class StandardView : unsigned char { top, front, side, isometric };
const char* standardViewName(StandardView view);  // "top", "front", "side", "isometric"
// Top: straight down, north up. Front: from world +Z, level. Side: from the right (+X), level.
// Isometric: from front, right and above, along the cube's diagonal.
CameraPose standardPose(const ViewBox& box, double aspect, StandardView view);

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
