// Line drawings of an opened model: a generated DXF of N LINE entities (short segments in a grid
// on the ground plane, eight colours over eight layers), its load beside `wc -l` of the same file,
// and frames of its segments drawn by the model's own line arrays beside the floor, the same
// segments as one vertex buffer drawn with one call in one colour. Each figure is the median of
// its runs; loads and `wc -l` interleaved, frames of the two drawings taking turns. Frames are
// cleared and finished (glFinish) at 800 x 600. Only measures and prints.
//
//   DISPLAY=:N build/bench/bench_lines [segments, default 1000000] [runs, default 5]
//                                      [reading threads, default 0: as the viewer reads]
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tool_gl_context.h"
#include "model/dxf_model.h"
#include "render/buffer_objects.h"
#include "render/line_arrays.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 800, HEIGHT = 600;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// LINE entities as writers put them: layer, colour, the two points with six decimals.
bool writeLines(const std::string& path, int count) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", out);
    int side = 1;
    while (side * side < count) ++side;
    const double cell = 20.0 / side;
    for (int i = 0; i < count; ++i) {
        const double x = -10 + cell * (i % side), y = 1 + cell * (i / side);
        std::fprintf(out, "  0\nLINE\n  8\nL%d\n 62\n%d\n 10\n%.6f\n 20\n%.6f\n 30\n-1.0\n 11\n%.6f\n 21\n%.6f\n 31\n-1.0\n",
                     i % 8, 1 + i % 8, x, y, x + cell * 0.8, y + cell * 0.5);
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", out);
    return std::fclose(out) == 0;
}

double wcSeconds(const std::string& path) {
    const auto start = Clock::now();
    const std::string command = "wc -l '" + path + "' >/dev/null";
    if (std::system(command.c_str()) != 0) return -1;
    return seconds(start);
}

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
}

double frameSeconds(const std::function<void()>& draw, int frames) {
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        glFinish();
    }
    return seconds(start) / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    const int threads = argc > 3 ? std::atoi(argv[3]) : 0;
    const std::string path = (std::filesystem::temp_directory_path() / "plexara-bench-lines.dxf").string();
    if (count < 1 || !writeLines(path, count)) {
        std::fprintf(stderr, "bench_lines: cannot write %s\n", path.c_str());
        return 1;
    }
    HiddenGlContext context("PlexaraBenchLines", WIDTH, HEIGHT, 24);
    if (!context.ok()) {
        std::fprintf(stderr, "bench_lines: no GL context: %s\n", context.error());
        return 1;
    }
    std::printf("renderer: %s; %d LINE entities, %.1f MB; reading threads: %d (0: as the viewer reads)\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), count, std::filesystem::file_size(path) / 1e6,
                threads);

    std::vector<double> loads, arrays, wcs;
    std::unique_ptr<DxfModel> model;
    LineArrays lines;
    for (int run = 0; run < runs; ++run) {
        wcs.push_back(wcSeconds(path));
        model.reset();
        OpenRequest request;
        request.path = path;
        request.withTexturePass = false;  // the arrays are timed apart
        request.threads = threads;
        auto start = Clock::now();
        model = std::make_unique<DxfModel>(request);
        loads.push_back(seconds(start));
        start = Clock::now();
        lines.build(model->layers);
        arrays.push_back(seconds(start));
    }
    if (model->report.segments != count) {
        std::fprintf(stderr, "bench_lines: read %ld segments of %d\n", model->report.segments, count);
        return 1;
    }
    std::printf("load: %.3f s (+ arrays %.3f s), wc -l: %.3f s, load / wc: %.1f, %.0f ns a segment\n", median(loads),
                median(arrays), median(wcs), median(loads) / median(wcs), median(loads) / count * 1e9);

    // The floor: every segment's two ends in one buffer, one draw call, one colour.
    BufferProcedures gl = findBufferProcedures();
    std::vector<float> vertices;
    for (const Layer& layer : model->layers)
        for (const Segment& s : layer.segments) vertices.insert(vertices.end(), &s.ends[0][0], &s.ends[0][0] + 6);
    GLuint floorBuffer = 0;
    if (gl.buffersAvailable()) {
        gl.genBuffers(1, &floorBuffer);
        gl.bindBuffer(GL_ARRAY_BUFFER, floorBuffer);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    }
    auto floorDraw = [&] {
        if (floorBuffer) gl.bindBuffer(GL_ARRAY_BUFFER, floorBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, floorBuffer ? nullptr : vertices.data());
        glColor3ub(255, 255, 255);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 3));
        glDisableClientState(GL_VERTEX_ARRAY);
        if (floorBuffer) gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    };
    auto modelDraw = [&] { lines.draw(); };
    setView();
    frameSeconds(modelDraw, 2);
    frameSeconds(floorDraw, 2);
    std::vector<double> drawn, floor;
    for (int run = 0; run < runs; ++run) {
        drawn.push_back(frameSeconds(modelDraw, 5));
        floor.push_back(frameSeconds(floorDraw, 5));
    }
    std::printf("frame: %.1f ms (%zu colour runs, %s), floor %.1f ms, ratio %.2f\n", median(drawn) * 1e3,
                lines.runs().size(), lines.inBufferObject() ? "buffer object" : "client array",
                median(floor) * 1e3, median(drawn) / median(floor));
    if (floorBuffer) gl.deleteBuffers(1, &floorBuffer);
    model.reset();
    std::remove(path.c_str());
    return 0;
}
