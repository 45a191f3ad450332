// A hidden window with a current compatibility-profile GL context, made through the platform
// layer, for GL tests. Where no display or GL can be had, ok() is false and error() says why;
// use the GlContextTest fixture (or SKIP_WITHOUT_GL) to skip then instead of failing.
//
// Runs under X (DISPLAY, e.g. Xvfb -screen 0 1280x1024x24) or without X through SDL's
// offscreen driver (SDL_VIDEODRIVER=offscreen). One GlContext at a time.
#pragma once

#include <gtest/gtest.h>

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
