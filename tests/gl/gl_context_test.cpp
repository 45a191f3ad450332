#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_context.h"
#include "platform/platform.h"
#include "platform/tool_controls.h"

// The helper's context must draw with GL 1.1 and read back what it drew.
TEST_F(GlContextTest, ClearsAndReadsBackTheBackBuffer) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlContextTest, ViewportIsTheWindowSizeAndGluWorks) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 800.0 / 600.0, 0.09, 100.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
}

// Buffer-object entry points come through the platform layer, and not while they are hidden
// (which is how the GL 1.1 paths are tried on a context that has more).
TEST_F(GlContextTest, GlProceduresComeFromThePlatformUnlessHidden) {
    EXPECT_NE(platform::glProcedure("glBindBuffer"), nullptr);
    platform::setGlProceduresHidden(true);
    EXPECT_EQ(platform::glProcedure("glBindBuffer"), nullptr);
    platform::setGlProceduresHidden(false);
    EXPECT_NE(platform::glProcedure("glBindBuffer"), nullptr);
}
