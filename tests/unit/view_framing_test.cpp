// An opened model's start view, speed and depth range, checked from the geometry: points are
// taken through the frame's own chain (the -90° turn about x, the model's centre moved to the
// origin, the camera's look-at, the 45° perspective with the range of that eye) and must land
// inside the picture and the depth range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "camera/view_framing.h"
#include "model/dxf_model.h"
#include "test_corpus.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct D3 {
    double x, y, z;
};

D3 operator-(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
D3 unit(const D3& v) {
    const double length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}
D3 of(const Vec3& v) { return {v.x, v.y, v.z}; }

// glRotatef(-90, 1, 0, 0): the model's Z up becomes the world's Y up.
D3 world(const D3& model) { return {model.x, model.z, -model.y}; }

// The box as the viewer keeps it, around the world's origin, and the point moved there.
struct Framing {
    ViewBox box;
    D3 centre;
    D3 place(const D3& model) const { return world(model) - centre; }
};

Framing framingOf(bool hasBounds, const float (&min)[3], const float (&max)[3]) {
    Framing framing = {viewBoxOf(hasBounds, min, max), {}};
    framing.centre = {framing.box.centre[0], framing.box.centre[1], framing.box.centre[2]};
    for (double& c : framing.box.centre) c = 0;
    return framing;
}

struct Clip {
    double x, y, z, w;
    bool inPicture() const { return w > 0 && std::fabs(x) <= w && std::fabs(y) <= w; }
    bool inDepth() const { return w > 0 && std::fabs(z) <= w; }
};

// gluLookAt(eye, eye + direction, up), then gluPerspective(45, aspect, near, far).
Clip project(const D3& point, const Vec3& eye, const Vec3& direction, const Vec3& up,
             double aspect, const DepthRange& range) {
    const D3 f = unit(of(direction));
    const D3 s = unit(cross(f, of(up)));
    const D3 u = cross(s, f);
    const D3 rel = point - of(eye);
    const double xe = dot(s, rel), ye = dot(u, rel), ze = -dot(f, rel);
    const double cot = 1 / std::tan(FIELD_OF_VIEW / 2 * PI / 180);
    const double n = range.nearPlane, fa = range.farPlane;
    return {cot / aspect * xe, cot * ye, (fa + n) / (n - fa) * ze + 2 * fa * n / (n - fa), -ze};
}

// The eight corners of model-space bounds, where the viewer shows them.
std::vector<D3> cornersOf(const Framing& framing, const float (&min)[3], const float (&max)[3]) {
    std::vector<D3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(framing.place(
            {i & 1 ? max[0] : min[0], i & 2 ? max[1] : min[1], i & 4 ? max[2] : min[2]}));
    return corners;
}

// Points of a world box on a lattice of `steps` per axis: corners, edges, faces and inside.
std::vector<D3> latticeOf(const ViewBox& box, int steps) {
    std::vector<D3> points;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j)
            for (int k = 0; k < steps; ++k) {
                auto at = [&](int axis, int n) {
                    return box.centre[axis] + box.half[axis] * (2.0 * n / (steps - 1) - 1);
                };
                points.push_back({at(0, i), at(1, j), at(2, k)});
            }
    return points;
}

bool inside(const ViewBox& box, const Vec3& p) {
    const double v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k)
        if (std::fabs(v[k] - box.centre[k]) > box.half[k]) return false;
    return true;
}

struct BoxCase {
    const char* name;
    float min[3];
    float max[3];
};

const BoxCase BOXES[] = {
    {"unit cube", {0, 0, 0}, {1, 1, 1}},
    {"tiny part", {0, 0, 0}, {1e-3f, 1e-3f, 1e-3f}},
    {"huge", {-5e6f, -5e6f, 0}, {5e6f, 5e6f, 1e5f}},
    {"10 km city", {0, 0, 0}, {10000, 10000, 300}},
    {"flat plan", {0, 0, 0}, {100, 50, 0}},
    {"flat wall", {-5, 2, 0}, {5, 2, 3}},
    {"far from the origin", {1e6f, 2e6f, 100}, {1e6f + 50, 2e6f + 30, 120}},
    {"one point", {3, 4, 5}, {3, 4, 5}},
    {"one point far out", {1e6f, -1e6f, 0}, {1e6f, -1e6f, 0}},
    {"a pole", {0, 0, 0}, {0, 0, 30}},
    {"a line along y", {0, 0, 0}, {0, 40, 0}},
    {"below the ground", {-20, -20, -300}, {20, 20, -290}},
};
const double ASPECTS[] = {800.0 / 600.0, 16.0 / 9.0, 3.0, 0.5, 0.2};

TEST(ViewFraming, EveryCornerIsInsideTheStartViewAndTheBoxFillsIt) {
    for (const BoxCase& c : BOXES) {
        const Framing framing = framingOf(true, c.min, c.max);
        const ViewBox& box = framing.box;
        for (double aspect : ASPECTS) {
            SCOPED_TRACE(std::string(c.name) + " at aspect " + std::to_string(aspect));
            const CameraPose pose = framedPose(box, aspect);
            const DepthRange range = depthRange(box, pose.position, pose.direction, aspect);
            EXPECT_FALSE(inside(box, pose.position)) << "the camera stands outside the box";

            std::vector<D3> points = cornersOf(framing, c.min, c.max);
            for (const D3& corner : latticeOf(box, 2)) points.push_back(corner);
            double widest = 0;  // the largest share of the picture's half a corner reaches
            for (const D3& point : points) {
                const Clip clip = project(point, pose.position, pose.direction, pose.up, aspect, range);
                EXPECT_TRUE(clip.inPicture()) << point.x << ", " << point.y << ", " << point.z;
                EXPECT_TRUE(clip.inDepth()) << point.x << ", " << point.y << ", " << point.z;
                widest = std::max({widest, std::fabs(clip.x / clip.w), std::fabs(clip.y / clip.w)});
            }
            EXPECT_NEAR(widest, VIEW_FILL, 0.02) << "the box fills the view, no more";
            const D3 centre = {box.centre[0], box.centre[1], box.centre[2]};
            const Clip middle = project(centre, pose.position, pose.direction, pose.up, aspect, range);
            EXPECT_NEAR(middle.x / middle.w, 0, 1e-3);
            EXPECT_NEAR(middle.y / middle.w, 0, 1e-3);
        }
    }
}

// The start view follows the shape: a flat drawing from straight above with north up, anything
// else from above the side that shows its two largest extents, turned 30° off it, level.
TEST(ViewFraming, TheStartViewFollowsTheShape) {
    struct Case {
        const char* name;
        float min[3], max[3];
        UpAxis up;
        Vec3 direction;  // world
    };
    const double e30 = 30 * PI / 180, e45 = 45 * PI / 180, a30 = 30 * PI / 180;
    auto from = [](double azimuth, double elevation) {
        return Vec3{static_cast<float>(-std::sin(azimuth) * std::cos(elevation)),
                    static_cast<float>(-std::sin(elevation)),
                    static_cast<float>(-std::cos(azimuth) * std::cos(elevation))};
    };
    const Case cases[] = {
        {"a flat drawing, far from the origin", {5600000, 2000, 0}, {5600300, 2100, 0}, UpAxis::z, {0, -1, 0}},
        {"a wide tower: off the front", {-10, 5, 0}, {10, 15, 16}, UpAxis::z, from(a30, e30)},
        {"a rifle along y: off the right side", {0, 0, 0}, {0.1f, 1, 0.2f}, UpAxis::z, from(PI / 2 - a30, e30)},
        {"a slab lower than wide and deep: from higher up", {0, 0, 0}, {100, 50, 5}, UpAxis::z, from(a30, e45)},
        {"a Y-up model: its y is the height", {0, 0, 0}, {4, 10, 2}, UpAxis::y, from(a30, e30)},
        {"a flat Y-up drawing", {0, 0, 0}, {4, 0, 3}, UpAxis::y, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewBox box = viewBoxOf(true, c.min, c.max, c.up);
        const CameraPose pose = framedPose(box, 4.0 / 3.0);
        EXPECT_NEAR(pose.direction.x, c.direction.x, 1e-6);
        EXPECT_NEAR(pose.direction.y, c.direction.y, 1e-6);
        EXPECT_NEAR(pose.direction.z, c.direction.z, 1e-6);
        EXPECT_NEAR(pose.right.y, 0, 1e-6) << "level: no roll";
        EXPECT_NEAR(dot(of(pose.up), of(pose.direction)), 0, 1e-6);
        EXPECT_NEAR(dot(of(pose.right), of(pose.direction)), 0, 1e-6);
        if (c.direction.y == -1) {
            EXPECT_NEAR(pose.up.z, -1, 1e-6) << "north, DXF +y, at the top";
            EXPECT_NEAR(pose.right.x, 1, 1e-6);
        }
    }
}

// Each standard view and framing looks the way it names, and shows the whole box.
TEST(ViewFraming, StandardViewsAndFramingFitTheBox) {
    const float min[3] = {-10, 5, 0};
    const float max[3] = {10, 25, 8};
    const ViewBox box = viewBoxOf(true, min, max);
    const double third = 1 / std::sqrt(3.0);
    struct Case {
        StandardView view;
        const char* name;
        D3 direction;
    };
    const Case cases[] = {
        {StandardView::top, "top", {0, -1, 0}},
        {StandardView::front, "front", {0, 0, -1}},
        {StandardView::side, "side", {-1, 0, 0}},
        {StandardView::isometric, "isometric", {-third, -third, -third}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(standardViewName(c.view), c.name);
        const CameraPose pose = standardPose(box, 4.0 / 3.0, c.view);
        EXPECT_NEAR(pose.direction.x, c.direction.x, 1e-6);
        EXPECT_NEAR(pose.direction.y, c.direction.y, 1e-6);
        EXPECT_NEAR(pose.direction.z, c.direction.z, 1e-6);
        const DepthRange range = depthRange(box, pose.position, pose.direction, 4.0 / 3.0);
        double widest = 0;
        for (const D3& corner : latticeOf(box, 2)) {
            const Clip clip = project(corner, pose.position, pose.direction, pose.up, 4.0 / 3.0, range);
            EXPECT_TRUE(clip.inPicture() && clip.inDepth());
            widest = std::max({widest, std::fabs(clip.x / clip.w), std::fabs(clip.y / clip.w)});
        }
        EXPECT_NEAR(widest, VIEW_FILL, 0.02);
    }
    // Framing keeps any way of looking, also straight down with the camera's own up.
    const CameraPose down = fittedPose(box, 1.0, {0, -1, 0}, {1, 0, 0});
    EXPECT_NEAR(down.up.x, 1, 1e-6);
    EXPECT_NEAR(down.right.z, 1, 1e-6);
}

TEST(ViewFraming, BoundsBecomeWorldCoordinates) {
    const float min[3] = {1, 2, 3};
    const float max[3] = {4, 6, 8};
    const ViewBox box = viewBoxOf(true, min, max);
    const double centre[3] = {2.5, 5.5, -4};
    const double half[3] = {1.5, 2.5, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(box.centre[k], centre[k]) << k;
        EXPECT_DOUBLE_EQ(box.half[k], half[k]) << k;
    }
}

TEST(ViewFraming, NoOrUnusableBoundsGiveTheDefaultBox) {
    const BoxCase cases[] = {
        {"not a number", {NaN, 0, 0}, {1, 1, 1}},
        {"infinite", {0, 0, 0}, {1, INF, 1}},
        {"minus infinite", {-INF, 0, 0}, {1, 1, 1}},
        {"inverted", {2, 0, 0}, {1, 1, 1}},
        {"beyond any drawing", {-1e35f, 0, 0}, {1, 1, 1}},
    };
    auto expectDefault = [](const ViewBox& box) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(box.centre[k], 0);
            EXPECT_EQ(box.half[k], 1);
        }
        const CameraPose pose = framedPose(box, 4.0 / 3.0);
        EXPECT_TRUE(std::isfinite(pose.position.x) && std::isfinite(pose.position.y) &&
                    std::isfinite(pose.position.z));
        EXPECT_FALSE(inside(box, pose.position));
    };
    const float zero[3] = {0, 0, 0};
    SCOPED_TRACE("no faces");
    expectDefault(viewBoxOf(false, zero, zero));
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectDefault(viewBoxOf(true, c.min, c.max));
    }
}

// A lone point is shown in a box to look at, a speck in the least one; a small part keeps
// its own size.
TEST(ViewFraming, APointOrASpeckGetsABoxToBeSeenIn) {
    const float here[3] = {3, 4, 5};
    ViewBox box = viewBoxOf(true, here, here);
    EXPECT_DOUBLE_EQ(box.centre[0], 3);
    EXPECT_DOUBLE_EQ(box.centre[1], 5);
    EXPECT_DOUBLE_EQ(box.centre[2], -4);
    EXPECT_NEAR(diagonalOf(box), 2 * std::sqrt(3.0), 1e-12);

    const float origin[3] = {0, 0, 0};
    const float speck[3] = {1e-9f, 0, 0};
    EXPECT_NEAR(diagonalOf(viewBoxOf(true, origin, speck)), 1e-6, 1e-9);
    const float part[3] = {1e-3f, 1e-3f, 1e-3f};
    EXPECT_NEAR(diagonalOf(viewBoxOf(true, origin, part)), 1e-3 * std::sqrt(3.0), 1e-9);
}

TEST(ViewFraming, SpeedIsAFifthOfTheDiagonalAndTheWheelScalesItByAQuarter) {
    const float min[3] = {0, 0, 0};
    const float max[3] = {30, 40, 0};  // a diagonal of 50
    const ViewBox box = viewBoxOf(true, min, max);
    EXPECT_FLOAT_EQ(travelSpeed(box), 10.0f);
    const struct {
        long steps;
        double factor;
    } cases[] = {{0, 1},     {1, 1.25},  {-1, 0.8}, {3, 1.953125}, {-2, 0.64},
                 {51, std::pow(1.25, 50)}, {-1000000, std::pow(1.25, -50)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_FLOAT_EQ(wheelSpeed(box, clampWheelSteps(c.steps)), static_cast<float>(10 * c.factor));
    }
    EXPECT_EQ(clampWheelSteps(std::numeric_limits<long>::max()), WHEEL_STEP_LIMIT);
    EXPECT_EQ(clampWheelSteps(std::numeric_limits<long>::min()), -WHEEL_STEP_LIMIT);
}

// Eyes all over twice the box, looking every way: whatever of the box is in the picture lies
// within the depth range, except what is nearer than the least near plane (a ten-thousandth of
// the diagonal), which only an eye inside the box or touching it can have in view.
struct Look {
    Vec3 eye;
    Vec3 direction;
    Vec3 up;
};

std::vector<Look> looksThroughTwiceTheBox(const ViewBox& box, double aspect) {
    const CameraPose start = framedPose(box, aspect);
    std::vector<Look> looks = {{start.position, start.direction, start.up}};
    const double s = std::sin(25 * PI / 180), c = std::cos(25 * PI / 180);
    const Look ways[] = {
        {{}, {0, 0, -1}, {0, 1, 0}},  {{}, {0, 0, 1}, {0, 1, 0}},  {{}, {1, 0, 0}, {0, 1, 0}},
        {{}, {-1, 0, 0}, {0, 1, 0}},  {{}, {0, 1, 0}, {0, 0, 1}},  {{}, {0, -1, 0}, {0, 0, -1}},
        {{}, {0, float(-s), float(-c)}, {0, float(c), float(-s)}},
        {{}, {0.6f, 0, 0.8f}, {0, 1, 0}},
    };
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 5; ++k) {
                auto at = [&](int axis, int n) {
                    return static_cast<float>(box.centre[axis] + 2 * box.half[axis] * (n / 2.0 - 1));
                };
                for (Look way : ways) {
                    way.eye = {at(0, i), at(1, j), at(2, k)};
                    looks.push_back(way);
                }
            }
    return looks;
}

TEST(ViewFraming, NothingInViewIsClippedFromAnywhereInTwiceTheBox) {
    for (const BoxCase& c : BOXES) {
        SCOPED_TRACE(c.name);
        const ViewBox box = framingOf(true, c.min, c.max).box;
        const double aspect = 16.0 / 9.0;
        const std::vector<D3> points = latticeOf(box, 5);
        int failures = 0;
        for (const Look& look : looksThroughTwiceTheBox(box, aspect)) {
            const DepthRange range = depthRange(box, look.eye, look.direction, aspect);
            ASSERT_GT(range.nearPlane, 0);
            ASSERT_GT(range.farPlane, range.nearPlane);
            for (const D3& point : points) {
                const Clip clip = project(point, look.eye, look.direction, look.up, aspect, range);
                if (!clip.inPicture() || clip.inDepth()) continue;
                // Only what is nearer than the least near plane may be cut.
                const bool closest = clip.w < NEAR_FLOOR * diagonalOf(box) * 1.001;
                if (!closest && ++failures < 5)
                    ADD_FAILURE() << "clipped: eye " << look.eye.x << ", " << look.eye.y << ", "
                                  << look.eye.z << " point " << point.x << ", " << point.y << ", "
                                  << point.z;
            }
        }
    }
}

// The depth buffer's step at depth z, for a 24-bit buffer: z² (f - n) / (f n 2^24). Wherever
// the eye goes in twice the box, the step at the far plane, the coarsest, stays finer than
// the width a pixel covers there in a 1024-pixel-high picture, so depths that differ by what
// can be seen are told apart.
//
// The 10 km city (10 km x 10 km x 300 m, 4:3): from the start view near is 7.6 km and far
// 19.4 km, and the step is 0.5 mm at the nearest corner and 1.8 mm at the farthest (a 16-bit
// buffer: 0.46 m). From inside it, near is 1.41 m and surfaces 1 mm apart are told apart up to
// 154 m away.
double depthStep(double z, const DepthRange& range, int bits) {
    const double n = range.nearPlane, f = range.farPlane;
    return z * z * (f - n) / (f * n * std::ldexp(1.0, bits));
}

TEST(ViewFraming, DepthStepsStayFinerThanAPixelAndMillimetresOnATenKilometreCity) {
    const double pixelAngle = 2 * std::tan(FIELD_OF_VIEW / 2 * PI / 180) / 1024;
    for (const BoxCase& c : BOXES) {
        SCOPED_TRACE(c.name);
        const ViewBox box = framingOf(true, c.min, c.max).box;
        for (const Look& look : looksThroughTwiceTheBox(box, 4.0 / 3.0)) {
            const DepthRange range = depthRange(box, look.eye, look.direction, 4.0 / 3.0);
            EXPECT_LE(depthStep(range.farPlane, range, 24), range.farPlane * pixelAngle);
        }
    }

    const float min[3] = {0, 0, 0};
    const float max[3] = {10000, 10000, 300};
    const ViewBox city = framingOf(true, min, max).box;
    const CameraPose start = framedPose(city, 4.0 / 3.0);
    const DepthRange range = depthRange(city, start.position, start.direction, 4.0 / 3.0);
    double nearest = INF, farthest = 0;
    for (const D3& corner : latticeOf(city, 2)) {
        const double depth = dot(corner - of(start.position), of(start.direction));
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    EXPECT_LT(depthStep(nearest, range, 24), 0.001);
    EXPECT_LT(depthStep(farthest, range, 24), 0.002);
    EXPECT_GT(depthStep(farthest, range, 16), 0.1) << "why 24 bits are asked for";

    const DepthRange within = depthRange(city, {0, 0, 0}, {0, 0, -1}, 4.0 / 3.0);
    EXPECT_LT(within.nearPlane, 1.5);
    EXPECT_LT(depthStep(150, within, 24), 0.001);
}

// Every face of every corpus drawing lies inside its start view.
TEST(ViewFraming, EveryFaceOfTheCorpusIsInsideItsStartView) {
    const char* dir = std::getenv("PLEXARA_CORPUS_DIR");
    const std::filesystem::path folder = std::filesystem::path(dir ? dir : "") / "dxf";
    REQUIRE_CORPUS(dir && std::filesystem::is_directory(folder), folder.string());
    int framed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        OpenRequest request;
        request.path = entry.path().string();
        request.withTexturePass = false;
        const DxfModel model(request);
        if (model.report.faces == 0) continue;
        SCOPED_TRACE(request.path);
        ++framed;
        const Framing framing =
            framingOf(model.report.hasBounds, model.report.boundsMin, model.report.boundsMax);
        const ViewBox& box = framing.box;
        for (double aspect : {800.0 / 600.0, 0.5}) {
            const CameraPose pose = framedPose(box, aspect);
            const DepthRange range = depthRange(box, pose.position, pose.direction, aspect);
            long outside = 0;
            for (const Layer& layer : model.layers)
                for (int32_t i = 0; i < layer.faceCount; ++i)
                    for (const auto& v : layer.facesBegin[i].vertices) {
                        const Clip clip = project(framing.place({v[0], v[1], v[2]}), pose.position,
                                                  pose.direction, pose.up, aspect, range);
                        if (!clip.inPicture() || !clip.inDepth()) ++outside;
                    }
            EXPECT_EQ(outside, 0) << "corners outside the start view at aspect " << aspect;
        }
    }
    EXPECT_GT(framed, 0);
}

}  // namespace
