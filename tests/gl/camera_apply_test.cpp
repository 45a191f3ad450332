#include <GL/gl.h>

#include <cmath>

#include "camera/camera.h"
#include "gl_context.h"

namespace {

using CameraApply = GlContextTest;

struct Vec3d {
    double x, y, z;
};

Vec3d crossOf(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3d unit(const Vec3d& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The view matrix of a look-at from eye towards centre with the given up, column-major.
void expectedView(const Vec3d& eye, const Vec3d& centre, const Vec3d& upHint, double m[16]) {
    const Vec3d f = unit({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
    const Vec3d s = unit(crossOf(f, upHint));
    const Vec3d u = crossOf(s, f);
    const double rows[3][3] = {{s.x, s.y, s.z}, {u.x, u.y, u.z}, {-f.x, -f.y, -f.z}};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) m[column * 4 + row] = rows[row][column];
        m[column * 4 + 3] = 0;
    }
    m[12] = -dot(s, eye);
    m[13] = -dot(u, eye);
    m[14] = dot(f, eye);
    m[15] = 1;
}

void expectModelView(const double want[16]) {
    GLfloat got[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, got);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "element " << i;
}

TEST_F(CameraApply, ReplacesTheModelViewMatrixByTheInitialView) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(5, 6, 7);  // whatever was loaded before is replaced, not multiplied
    glRotatef(30, 1, 0, 0);
    Camera camera;
    camera.apply();
    double want[16];
    expectedView({1, 0.5, 0}, {1, 0.5, -1}, {0, 1, 0}, want);
    expectModelView(want);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraApply, FollowsATurnedAndMovedCamera) {
    glMatrixMode(GL_MODELVIEW);
    Camera camera;
    camera.turn(0.4f, 0.3f);
    camera.move(0.5f, -0.25f, 2);
    camera.apply();
    const Vec3 p = camera.position, d = camera.direction, u = camera.up;
    double want[16];
    expectedView({p.x, p.y, p.z}, {p.x + d.x, p.y + d.y, p.z + d.z}, {u.x, u.y, u.z}, want);
    expectModelView(want);
}

TEST_F(CameraApply, LooksStraightDownAfterATiltStoppedAtTheVertical) {
    glMatrixMode(GL_MODELVIEW);
    Camera camera;
    camera.turn(0, -50);  // from the horizontal: close to, but not at, straight down
    camera.turn(0, -50);  // stopped exactly at (0, -1, 0)
    ASSERT_EQ(camera.direction.y, -1.0f);
    camera.apply();
    double want[16];
    expectedView({1, 0.5, 0}, {1, -0.5, 0}, {camera.up.x, camera.up.y, camera.up.z}, want);
    expectModelView(want);
    GLfloat got[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, got);
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isnan(got[i])) << i;
}

}  // namespace

