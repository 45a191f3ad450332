// The marks of picking over an opened model: a small ring at the point last picked, kept until
// the next pick, and while a distance is shown (until the next measure), the line between its
// two points. Both are drawn
// over the model (a point on a face would be half hidden by it) in the frame's model matrix.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <numbers>

#include "model/dxf_model.h"
#include "render/viewer.h"

namespace {

constexpr int RING_PIXELS = 8;  // clear of the cross the pointer draws
constexpr int RING_STEPS = 16;
constexpr double PI = std::numbers::pi;
const float MARK_RGB[3] = {1.0f, 0.8f, 0.1f};

// A point in the file's coordinates as the model matrix takes it: less the report's origin.
void stored(const DxfModel& model, const double (&point)[3], double (&kept)[3]) {
    for (int k = 0; k < 3; ++k) kept[k] = point[k] - model.report.origin[k];
}

void ring(double x, double y, float radius) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < RING_STEPS; ++i) {
        const double angle = 2 * PI * i / RING_STEPS;
        glVertex2d(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    glEnd();
}

}  // namespace

void Viewer::drawPickMarks() {
    if (!pickMarked && !distanceShown) return;
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    double at[3];
    stored(*model, lastPick.point, at);
    if (distanceShown) {
        double from[3], to[3];
        stored(*model, measureFrom, from);
        stored(*model, measureTo, to);
        glLineWidth(2.0f);
        glColor3fv(MARK_RGB);
        glBegin(GL_LINES);
        glVertex3dv(from);
        glVertex3dv(to);
        glEnd();
        glLineWidth(1.0f);
    }
    // The ring keeps its size in pixels: the point is taken to the window and drawn there.
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double x, y, depth;
    const bool inFront = gluProject(at[0], at[1], at[2], modelView, projection, viewport, &x, &y, &depth) == GL_TRUE &&
                         depth >= 0 && depth <= 1;
    if (pickMarked && inFront) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glLineWidth(3.0f);
        glColor3f(0, 0, 0);
        ring(x, y, RING_PIXELS);
        glLineWidth(1.0f);
        glColor3fv(MARK_RGB);
        ring(x, y, RING_PIXELS);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glColor3f(1, 1, 1);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (textured) glEnable(GL_TEXTURE_2D);
}
