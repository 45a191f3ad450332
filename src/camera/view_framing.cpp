#include "camera/view_framing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREE = PI / 180.0;

// Coordinates beyond this are taken for garbage: the camera's single-precision position must
// still hold the distance from which such a box is seen.
constexpr double LARGEST_COORDINATE = 1e30;
constexpr double SMALLEST_SIZE = 1e-6;  // the least diagonal framed
constexpr double POINT_HALF = 1.0;      // half the size of the box shown around a lone point

// Room between the model and the depth planes, against the rounding of single-precision
// vertices and matrices.
constexpr double NEAR_MARGIN = 0.9;
constexpr double FAR_MARGIN = 0.01;             // of the diagonal
constexpr double FAR_RELATIVE_MARGIN = 1e-5;    // of the distance

constexpr ViewBox DEFAULT_BOX = {{0, 0, 0}, {POINT_HALF, POINT_HALF, POINT_HALF}};

bool usable(const float (&min)[3], const float (&max)[3]) {
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(min[k]) || !std::isfinite(max[k]) || min[k] > max[k]) return false;
        if (std::fabs(min[k]) > LARGEST_COORDINATE || std::fabs(max[k]) > LARGEST_COORDINATE)
            return false;
    }
    return true;
}

// A lone point gets a box to be seen in; a speck grows to the least size.
void widen(ViewBox& box) {
    const double diagonal = diagonalOf(box);
    if (diagonal == 0) {
        for (double& half : box.half) half = POINT_HALF;
        return;
    }
    if (diagonal >= SMALLEST_SIZE) return;
    for (double& half : box.half) half = std::max(half, SMALLEST_SIZE / (2 * std::sqrt(3.0)));
}

double dot(const double (&a)[3], const double (&b)[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A window of no width or height still gets a view; the frame divides by at least 1 too.
double usableAspect(double aspect) {
    if (!(aspect > 0)) return 1.0;
    return std::clamp(aspect, 1e-3, 1e3);
}

// Calls visit(corner offset from the centre) for the box's eight corners.
template <typename Visit>
void forEachCorner(const ViewBox& box, Visit visit) {
    for (int i = 0; i < 8; ++i) {
        const double offset[3] = {(i & 1 ? 1 : -1) * box.half[0], (i & 2 ? 1 : -1) * box.half[1],
                                  (i & 4 ? 1 : -1) * box.half[2]};
        visit(offset);
    }
}

// Scales v to unit length; false (v untouched) when it has none to scale.
bool unit(double (&v)[3]) {
    const double length = std::sqrt(dot(v, v));
    if (!(length > 1e-12) || !std::isfinite(length)) return false;
    for (double& c : v) c /= length;
    return true;
}

void removeAlong(double (&v)[3], const double (&unitAxis)[3]) {
    const double along = dot(v, unitAxis);
    for (int k = 0; k < 3; ++k) v[k] -= along * unitAxis[k];
}

// From an eye at this azimuth (from world +Z towards +X) and elevation towards the centre.
Vec3 towardsCentre(double azimuth, double elevation) {
    return {static_cast<float>(-std::sin(azimuth) * std::cos(elevation)),
            static_cast<float>(-std::sin(elevation)),
            static_cast<float>(-std::cos(azimuth) * std::cos(elevation))};
}

Vec3 single(const double (&v)[3]) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

}  // namespace

ViewBox viewBoxOf(bool hasBounds, const float (&min)[3], const float (&max)[3], UpAxis up) {
    if (!hasBounds || !usable(min, max)) return DEFAULT_BOX;
    // The frame's rotation: x stays, DXF z is up, DXF y points into the screen.
    double low[3] = {min[0], min[2], -static_cast<double>(max[1])};
    double high[3] = {max[0], max[2], -static_cast<double>(min[1])};
    if (up == UpAxis::y) {
        for (int k = 0; k < 3; ++k) {
            low[k] = min[k];
            high[k] = max[k];
        }
    }
    ViewBox box = {};
    for (int k = 0; k < 3; ++k) {
        box.centre[k] = (low[k] + high[k]) / 2;
        box.half[k] = (high[k] - low[k]) / 2;
    }
    widen(box);
    return box;
}

double diagonalOf(const ViewBox& box) {
    return 2 * std::sqrt(dot(box.half, box.half));
}

bool isFlat(const ViewBox& box) {
    return box.half[1] * 2 <= FLAT_SHARE * diagonalOf(box);
}

CameraPose fittedPose(const ViewBox& box, double aspect, const Vec3& towards, const Vec3& upHint) {
    double direction[3] = {towards.x, towards.y, towards.z};
    if (!unit(direction)) {
        direction[0] = direction[1] = 0;
        direction[2] = -1;
    }
    // The picture's up: the world's vertical less its part along the view; looking straight up
    // or down, the hint's, else north.
    double up[3] = {0, 1, 0};
    removeAlong(up, direction);
    if (!unit(up)) {
        up[0] = upHint.x, up[1] = upHint.y, up[2] = upHint.z;
        removeAlong(up, direction);
        if (!unit(up)) up[0] = 0, up[1] = 0, up[2] = -1;
    }
    const double right[3] = {direction[1] * up[2] - direction[2] * up[1],
                             direction[2] * up[0] - direction[0] * up[2],
                             direction[0] * up[1] - direction[1] * up[0]};
    const double tanVertical = VIEW_FILL * std::tan(FIELD_OF_VIEW / 2 * DEGREE);
    const double tanHorizontal = tanVertical * usableAspect(aspect);

    // Each corner, at depth distance + along, must lie within the view's slopes both ways.
    double distance = 0;
    forEachCorner(box, [&](const double (&offset)[3]) {
        const double along = dot(offset, direction);
        distance = std::max(distance, std::fabs(dot(offset, right)) / tanHorizontal - along);
        distance = std::max(distance, std::fabs(dot(offset, up)) / tanVertical - along);
    });
    double eye[3];
    for (int k = 0; k < 3; ++k) eye[k] = box.centre[k] - distance * direction[k];
    return {single(eye), single(direction), single(up), single(right)};
}

CameraPose framedPose(const ViewBox& box, double aspect) {
    if (isFlat(box)) return standardPose(box, aspect, StandardView::top);
    const bool slab = box.half[1] <= box.half[0] && box.half[1] <= box.half[2];
    const double elevation = (slab ? SLAB_ELEVATION : START_ELEVATION) * DEGREE;
    // Off the front towards the right, or off the right towards the front.
    const double azimuth = (box.half[0] >= box.half[2] ? START_AZIMUTH : 90 - START_AZIMUTH) * DEGREE;
    return fittedPose(box, aspect, towardsCentre(azimuth, elevation));
}

const char* standardViewName(StandardView view) {
    switch (view) {
    case StandardView::top: return "top";
    case StandardView::front: return "front";
    case StandardView::side: return "side";
    default: return "isometric";
    }
}

CameraPose standardPose(const ViewBox& box, double aspect, StandardView view) {
    switch (view) {
    case StandardView::top: return fittedPose(box, aspect, {0, -1, 0}, {0, 0, -1});
    case StandardView::front: return fittedPose(box, aspect, {0, 0, -1});
    case StandardView::side: return fittedPose(box, aspect, {-1, 0, 0});
    default: {
        const float third = static_cast<float>(-1 / std::sqrt(3.0));
        return fittedPose(box, aspect, {third, third, third});
    }
    }
}

float travelSpeed(const ViewBox& box) {
    return static_cast<float>(diagonalOf(box) * SPEED_PER_DIAGONAL);
}

int clampWheelSteps(long steps) {
    return static_cast<int>(std::clamp<long>(steps, -WHEEL_STEP_LIMIT, WHEEL_STEP_LIMIT));
}

float wheelSpeed(const ViewBox& box, int steps) {
    return static_cast<float>(diagonalOf(box) * SPEED_PER_DIAGONAL *
                              std::pow(WHEEL_FACTOR, clampWheelSteps(steps)));
}

DepthRange depthRange(const ViewBox& box, const Vec3& eye, const Vec3& direction, double aspect) {
    const double from[3] = {eye.x, eye.y, eye.z};
    double view[3] = {direction.x, direction.y, direction.z};
    const double length = std::sqrt(dot(view, view));
    if (length > 0)
        for (double& v : view) v /= length;

    double toBox = 0;  // from the eye to the nearest point of the box; 0 inside it
    for (int k = 0; k < 3; ++k) {
        const double nearest =
            std::clamp(from[k], box.centre[k] - box.half[k], box.centre[k] + box.half[k]);
        toBox += (from[k] - nearest) * (from[k] - nearest);
    }
    toBox = std::sqrt(toBox);
    double farthest = 0;  // the greatest depth of a corner along the view
    forEachCorner(box, [&](const double (&offset)[3]) {
        double corner[3];
        for (int k = 0; k < 3; ++k) corner[k] = box.centre[k] + offset[k] - from[k];
        farthest = std::max(farthest, dot(corner, view));
    });

    // A point in view lies at most `spread` times its depth away from the eye (at the corners
    // of the picture), so no point of the box in view is nearer in depth than toBox / spread.
    const double tanVertical = std::tan(FIELD_OF_VIEW / 2 * DEGREE);
    const double tanHorizontal = tanVertical * usableAspect(aspect);
    const double spread =
        std::sqrt(1 + tanVertical * tanVertical + tanHorizontal * tanHorizontal);
    const double diagonal = diagonalOf(box);
    DepthRange range;
    range.nearPlane = std::max(NEAR_FLOOR * diagonal, NEAR_MARGIN * toBox / spread);
    range.farPlane = farthest * (1 + FAR_RELATIVE_MARGIN) + FAR_MARGIN * diagonal;
    // The box behind the eye: any valid range will do.
    range.farPlane = std::max(range.farPlane, 2 * range.nearPlane);
    return range;
}
