// A current GL context for the test and every message box recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <optional>
#include <string>
#include <vector>

#include "gl_context.h"
#include "platform/platform.h"

struct Box {
    std::string text;
    std::string caption;
    platform::Buttons buttons;
    platform::Icon icon;
    platform::Owner owner;
};

inline std::vector<Box>& recordedBoxes() {
    static std::vector<Box> boxes;
    return boxes;
}

inline platform::Answer recordBox(const char* text, const char* caption, platform::Buttons buttons,
                                  platform::Icon icon, platform::Owner owner) {
    recordedBoxes().push_back({text, caption, buttons, icon, owner});
    return platform::Answer::ok;
}

inline std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const Box& box : recordedBoxes()) texts.push_back(box.text);
    return texts;
}

// What every frame leaves behind: depth test on, blending and lighting off, 2D texturing on,
// colour white, model-view current and the identity.
inline void expectFrameEndState() {
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float c : colour) EXPECT_FLOAT_EQ(c, 1.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f);
}

class GlTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    void SetUp() override {
        gl.emplace(WIDTH, HEIGHT);
        SKIP_WITHOUT_GL(*gl);
        glViewport(0, 0, WIDTH, HEIGHT);
        recordedBoxes().clear();
        platform::setMessageBoxSink(recordBox);
    }
    void TearDown() override {
        platform::setMessageBoxSink(nullptr);
        gl.reset();
    }

    std::optional<GlContext> gl;

    // One back-buffer pixel, (0, 0) at the bottom left.
    static std::vector<int> pixelAt(int x, int y) {
        unsigned char rgb[3] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
};
