// A hidden window with a current compatibility-profile GL context, made through the platform
// layer, for GL tests. Where no display or GL can be had, ok() is false and error() says why;
// use the GlContextTest fixture (or SKIP_WITHOUT_GL) to skip then instead of failing.
//
// Runs under X (DISPLAY, e.g. Xvfb -screen 0 1280x1024x24) or without X through SDL's
// offscreen driver (SDL_VIDEODRIVER=offscreen). One GlContext at a time.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <optional>

#include "app/tool_gl_context.h"

// The tools' hidden context under a class name of the tests' own.
class GlContext : public HiddenGlContext {
public:
    GlContext(int width, int height, int colorBits = 24)
        : HiddenGlContext("PlexaraGlTest", width, height, colorBits), width(width), height(height) {}

    int width;
    int height;
};

// Skips the running test when the context could not be made.
#define SKIP_WITHOUT_GL(gl) \
    if (!(gl).ok()) GTEST_SKIP() << "no GL: " << (gl).error()

// A fixture with an 800 x 600 context made before each test.
class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.emplace(800, 600);
        SKIP_WITHOUT_GL(*gl);
    }
    void TearDown() override { gl.reset(); }
    std::optional<GlContext> gl;
};

// The model drawings' test state: model units are the context's pixels (x right, y up, z towards
// the viewer), no depth test, no light, textures on, white.
inline void drawInPixels(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}
