// Frames per second of the model drawing at 800 x 600 on this machine's GL (Mesa's llvmpipe
// under Xvfb or the offscreen driver), for generated models of 10k, 100k and 1M faces, solid and
// wire-frame, beside the same geometry drawn from one vertex array with one draw call (the
// rendering floor). Only measures and prints.
//
//   DISPLAY=:N build/bench/bench_render [seconds per case, default 2]
#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/tool_gl_context.h"
#include "model/dxf_model.h"
#include "state/flags.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 800, HEIGHT = 600;

// faces small quads in a square grid on the ground plane (model z = 0), all in front of the
// eye, spread over several layers so the table walk is part of the cost.
std::unique_ptr<DxfModel> makeModel(int faces) {
    auto model = std::make_unique<DxfModel>("no-such-bench-model.dxf");
    sceneError = false;
    int side = 1;
    while (side * side < faces) ++side;
    const float cell = 20.0f / static_cast<float>(side);
    for (int i = 0; i < faces; ++i) {
        float x = -10.0f + cell * static_cast<float>(i % side);
        float y = 1.0f + cell * static_cast<float>(i / side);
        Face face = {{{x, y, -1}, {x + cell, y, -1}, {x + cell, y + cell, -1}, {x, y + cell, -1}},
                     {0, 0, 1}};
        Layer& layer = model->layers[i % 10];
        layer.colour[0] = layer.colour[1] = layer.colour[2] = layer.colour[3] = 1;
        if (!layer.addFace(face)) return nullptr;
    }
    return model;
}

// The same triangles (or the same outline segments) in one array.
struct Arrays {
    std::vector<float> triangles;  // x y z per vertex
    std::vector<float> lines;
};

Arrays makeArrays(const DxfModel& model) {
    Arrays arrays;
    auto put = [](std::vector<float>& out, const float* v) { out.insert(out.end(), v, v + 3); };
    for (const Layer& layer : model.layers) {
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const auto& v = layer.facesBegin[i].vertices;
            for (int k : {1, 0, 2, 0, 2, 3}) put(arrays.triangles, v[k]);
            for (int k : {0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0}) put(arrays.lines, v[k]);
        }
    }
    return arrays;
}

// The frame's projection and view: the start camera looking along the model's +y.
void setView() {
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(WIDTH) / HEIGHT, 0.09f, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(1, 0.5, 0, 1, 0.5, -1, 0, 1, 0);
    glRotatef(-90, 1, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

template <typename Draw>
double framesPerSecond(double seconds, Draw draw) {
    int frames = 0;
    auto start = Clock::now();
    double elapsed = 0;
    while (frames < 3 || elapsed < seconds) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        glFinish();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return frames / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    HiddenGlContext gl("PlexaraBench", WIDTH, HEIGHT, 24);
    if (!gl.ok()) {
        std::fprintf(stderr, "bench_render: no GL context: %s\n", gl.error());
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%-8s %-6s %12s %12s %8s\n", "faces", "mode", "drawing fps", "floor fps", "ratio");
    setView();
    for (int faces : {10000, 100000, 1000000}) {
        auto model = makeModel(faces);
        if (!model) return 1;
        Arrays arrays = makeArrays(*model);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (bool wire : {false, true}) {
            double drawing = framesPerSecond(seconds, [&] {
                if (wire)
                    model->drawWire();
                else
                    model->draw();
            });
            const std::vector<float>& data = wire ? arrays.lines : arrays.triangles;
            double floor = framesPerSecond(seconds, [&] {
                glDisable(GL_TEXTURE_2D);
                glVertexPointer(3, GL_FLOAT, 0, data.data());
                glDrawArrays(wire ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 3));
            });
            std::printf("%-8d %-6s %12.1f %12.1f %8.2f\n", faces, wire ? "wire" : "solid", drawing,
                        floor, floor / drawing);
            std::fflush(stdout);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    return 0;
}
