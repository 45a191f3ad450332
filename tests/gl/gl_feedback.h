// What a drawing sends down the pipeline, read back through GL feedback: every point of every
// polygon and line segment after transformation, with its colour (lit, where lighting is on) and
// texture coordinate.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

struct FeedbackVertex {
    float x, y, z;
    float r, g, b, a;
    float s, t;
};

struct Primitive {
    bool polygon;  // false: a line segment
    std::vector<FeedbackVertex> vertices;
};

inline std::vector<Primitive> parseFeedback(const GLfloat* data, GLint count) {
    std::vector<Primitive> primitives;
    auto vertexAt = [&](GLint& i) {
        FeedbackVertex v = {data[i], data[i + 1], data[i + 2], data[i + 3], data[i + 4],
                            data[i + 5], data[i + 6], data[i + 7], data[i + 8]};
        i += 11;  // x y z, r g b a, s t r q
        return v;
    };
    for (GLint i = 0; i < count;) {
        GLint token = static_cast<GLint>(data[i++]);
        if (token == GL_POLYGON_TOKEN) {
            Primitive p = {true, {}};
            int n = static_cast<int>(data[i++]);
            for (int k = 0; k < n; ++k) p.vertices.push_back(vertexAt(i));
            primitives.push_back(p);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            Primitive p = {false, {}};
            p.vertices.push_back(vertexAt(i));
            p.vertices.push_back(vertexAt(i));
            primitives.push_back(p);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return primitives;
}

// The primitives draw() sends, in the order it sends them.
template <typename Draw>
std::vector<Primitive> feedback(Draw draw, size_t capacity = 1 << 16) {
    std::vector<GLfloat> buffer(capacity);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    return parseFeedback(buffer.data(), used);
}
