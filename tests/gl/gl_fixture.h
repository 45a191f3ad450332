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
