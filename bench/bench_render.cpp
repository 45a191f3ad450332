// Frames per second of the model drawing at 800 x 600 on this machine's GL (Mesa's llvmpipe
// under Xvfb or the offscreen driver), for generated models of 10k, 100k and 1M faces, solid and
// wire-frame: the scene's immediate drawing and an opened model's arrays, each beside the same
// picture drawn from one vertex array with one draw call (the rendering floor), the array held
// on the host (client array) and in a buffer object. The floor a drawing is measured against is
// the faster of the two; beside it, the same triangles or lines from each face's four corners with
// an index buffer, the least any drawing can send ("to best": the ratio to the fastest of all).
// Each frame is cleared and finished (glFinish); the contenders of a case take turns, and each
// figure is the median of its turns. Each case's drawing and floor are checked to leave the same
// picture, so that no floor draws less than what it stands for.
//
// Then the viewer's real frame: a Viewer showing a rolling terrain of as many faces opened from
// a file (terrain_model.h), each frame Viewer::drawFrame (lit, two-sided, with the overlay) and
// glFinish, solid and wire-frame, the camera at rest and moving (the pointer pushed a few pixels
// to either side in turn, so the view sways over the model). Only measures and prints.
//
//   DISPLAY=:N build/bench/bench_render [seconds per turn, default 1] [turns, default 5] [faces ...]
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <filesystem>
#include <string>

#include "app/tool_gl_context.h"
#include "render/buffer_objects.h"
#include "model/dxf_model.h"
#include "platform/platform.h"
#include "platform/tool_controls.h"
#include "render/face_arrays.h"
#include "render/layer_textures.h"
#include "render/scene_drawing.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/program_files.h"
#include "state/settings.h"
#include "terrain_model.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr int LAYERS = 10;

// The generated model's faces: small quads in a square grid on the ground plane (model z = -1),
// all in front of the eye, spread over several layers so the table walk is part of the cost.
std::vector<Face> makeFaces(int faces) {
    std::vector<Face> all;
    int side = 1;
    while (side * side < faces) ++side;
    const float cell = 20.0f / static_cast<float>(side);
    for (int i = 0; i < faces; ++i) {
        float x = -10.0f + cell * static_cast<float>(i % side);
        float y = 1.0f + cell * static_cast<float>(i / side);
        all.push_back({{{x, y, -1}, {x + cell, y, -1}, {x + cell, y + cell, -1}, {x, y + cell, -1}}, {0, 0, 1}});
    }
    return all;
}

// The scene: white slots, drawn in immediate mode.
struct Scene {
    DxfModel model{"no-such-bench-model.dxf"};
    SceneDrawing drawing{model};
    void draw() const { drawing.drawSolid(); }
    void drawWire() const { drawing.drawWire(); }
};

std::unique_ptr<Scene> makeScene(const std::vector<Face>& faces) {
    auto scene = std::make_unique<Scene>();
    sceneError = false;
    for (size_t i = 0; i < faces.size(); ++i) {
        LayerTextures::Surface& surface = scene->drawing.textures.at(static_cast<int>(i % LAYERS));
        surface.colour[0] = surface.colour[1] = surface.colour[2] = surface.colour[3] = 1;
        if (!scene->model.layers[i % LAYERS].addFace(faces[i])) return nullptr;
    }
    return scene;
}

// The same faces as an opened model: one layer per scene slot, white faces, arrays built as at load.
struct Opened {
    DxfModel model{OpenRequest{"no-such-bench-model.dxf"}};
    LayerTextures textures;
    FaceArrays arrays;
    void draw() const { arrays.drawSolid(); }
    void drawWire() const { arrays.drawWire(); }
};

std::unique_ptr<Opened> makeOpened(const std::vector<Face>& faces, double& buildSeconds) {
    auto opened = std::make_unique<Opened>();
    for (int i = 0; i < LAYERS; ++i) opened->model.layers.emplace_back();
    const FaceLook white = {{255, 255, 255}, 0};
    for (size_t i = 0; i < faces.size(); ++i)
        if (!opened->model.layers[i % LAYERS].addFace(faces[i], white)) return nullptr;
    auto start = Clock::now();
    if (!opened->arrays.build(opened->model.layers, opened->textures)) return nullptr;
    buildSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return opened;
}

// The same picture drawn from positions alone with one call: from one array on the host, from
// that array in a buffer object, or (the least a drawing can send) each face's four corners once
// in a buffer with an index buffer naming them.
enum class FloorKind { clientArray, bufferArray, indexedBuffer };

class Floor {
public:
    // order: the corners each face sends, in order.
    Floor(const DxfModel& model, std::initializer_list<uint32_t> order, GLenum mode, const BufferProcedures& gl)
        : mode(mode), gl(gl) {
        uint32_t face = 0;
        for (const Layer& layer : model.layers) {
            for (int32_t i = 0; i < layer.faceCount; ++i, ++face) {
                const auto& v = layer.facesBegin[i].vertices;
                for (uint32_t k : order) positions.insert(positions.end(), v[k], v[k] + 3);
                for (int k = 0; k < 4; ++k) corners.insert(corners.end(), v[k], v[k] + 3);
                for (uint32_t k : order) indices.push_back(4 * face + k);
            }
        }
        if (!gl.buffersAvailable()) return;
        arrayBuffer = upload(GL_ARRAY_BUFFER, positions);
        cornerBuffer = upload(GL_ARRAY_BUFFER, corners);
        indexBuffer = upload(GL_ELEMENT_ARRAY_BUFFER, indices);
    }
    ~Floor() {
        for (GLuint buffer : {arrayBuffer, cornerBuffer, indexBuffer})
            if (buffer) gl.deleteBuffers(1, &buffer);
    }
    bool has(FloorKind kind) const {
        return kind == FloorKind::clientArray || (gl.buffersAvailable() && (kind == FloorKind::bufferArray || gl.drawRangeElements));
    }

    void draw(FloorKind kind) const {
        glDisable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        if (kind == FloorKind::clientArray) {
            glVertexPointer(3, GL_FLOAT, 0, positions.data());
            glDrawArrays(mode, 0, static_cast<GLsizei>(positions.size() / 3));
        } else if (kind == FloorKind::bufferArray) {
            gl.bindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glDrawArrays(mode, 0, static_cast<GLsizei>(positions.size() / 3));
        } else {
            gl.bindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
            gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            gl.drawRangeElements(mode, 0, static_cast<GLuint>(corners.size() / 3 - 1), static_cast<GLsizei>(indices.size()),
                                 GL_UNSIGNED_INT, nullptr);
            gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        if (kind != FloorKind::clientArray) gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }

private:
    template <typename T>
    GLuint upload(GLenum target, const std::vector<T>& data) {
        GLuint buffer = 0;
        gl.genBuffers(1, &buffer);
        gl.bindBuffer(target, buffer);
        gl.bufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
        gl.bindBuffer(target, 0);
        return buffer;
    }

    std::vector<float> positions;  // every corner each face sends
    std::vector<float> corners;    // each face's four corners
    std::vector<uint32_t> indices;
    GLenum mode;
    const BufferProcedures& gl;
    GLuint arrayBuffer = 0, cornerBuffer = 0, indexBuffer = 0;
};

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
    glColor4f(1, 1, 1, 1);
}

void frame(const std::function<void()>& draw) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
}

double framesPerSecond(double seconds, const std::function<void()>& draw) {
    int frames = 0;
    auto start = Clock::now();
    double elapsed = 0;
    while (frames < 3 || elapsed < seconds) {
        frame(draw);
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return frames / elapsed;
}

// A digest of one frame's pixels.
uint64_t picture(const std::function<void()>& draw) {
    frame(draw);
    std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : pixels) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Contender {
    std::function<void()> draw;
    std::vector<double> fps;
};

// Each contender in turn, turns times, each turn starting with the next one so that none always
// follows the same other; the medians.
std::vector<double> race(std::vector<Contender>& contenders, double seconds, int turns) {
    for (int turn = 0; turn < turns; ++turn) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            Contender& c = contenders[(i + static_cast<size_t>(turn)) % contenders.size()];
            c.fps.push_back(framesPerSecond(seconds, c.draw));
        }
    }
    std::vector<double> medians;
    for (Contender& c : contenders) medians.push_back(median(c.fps));
    return medians;
}

// The viewer's frames of a terrain of `count` faces: at rest and moving, solid and wire-frame,
// taking turns; frame times in milliseconds.
bool viewerRows(int count, double seconds, int turns) {
    std::string path = std::filesystem::temp_directory_path().string() + "/plexara-bench-render.dxf";
    if (!writeTerrain(path, count)) return false;
    Files.openedModel = path;
    Files.dataFolder = PLEXARA_SOURCE_DIR "/data/";
    Settings.width = WIDTH;
    Settings.height = HEIGHT;
    const int centreX = WIDTH / 2, centreY = HEIGHT / 2;
    platform::useVirtualPointer(centreX, centreY);
    sceneError = false;
    auto viewer = std::make_unique<Viewer>();
    if (sceneError) {
        std::filesystem::remove(path);
        return false;
    }
    int sway = 0;
    auto frameAt = [&](bool wire, bool moving) {
        return [&viewer, &sway, wire, moving, centreX, centreY] {
            viewer->wireframe = wire;
            if (moving) platform::setCursorPos(centreX + ((sway++ / 8) % 2 ? 3 : -3), centreY);
            viewer->drawFrame();
            glFinish();
        };
    };
    std::vector<Contender> contenders;
    for (bool wire : {false, true})
        for (bool moving : {false, true}) contenders.push_back({frameAt(wire, moving), {}});
    std::vector<double> fps = race(contenders, seconds, turns);
    const char* names[4] = {"solid at rest", "solid moving", "wire at rest", "wire moving"};
    for (int i = 0; i < 4; ++i)
        std::printf("%-8d viewer %-14s %8.2f fps %8.1f ms a frame (lit: %s)\n", count, names[i], fps[static_cast<size_t>(i)],
                    1000.0 / fps[static_cast<size_t>(i)], viewer->lighting ? "yes" : "no");
    std::fflush(stdout);
    viewer.reset();
    std::filesystem::remove(path);  // after the viewer, which watches it
    Files = ProgramFiles();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    int turns = argc > 2 ? std::atoi(argv[2]) : 5;
    if (turns < 1) turns = 1;
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    HiddenGlContext context("PlexaraBench", WIDTH, HEIGHT, 24);
    if (!context.ok()) {
        std::fprintf(stderr, "bench_render: no GL context: %s\n", context.error());
        return 1;
    }
    BufferProcedures gl = findBufferProcedures();
    std::printf("renderer: %s, GL %s; buffer objects: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), gl.buffersAvailable() ? "yes" : "no");
    std::printf("%-8s %-6s %-9s %8s %8s %8s %8s %7s %7s %8s\n", "faces", "mode", "drawing", "fps", "array",
                "buffer", "indexed", "ratio", "to best", "picture");
    setView();
    const FloorKind kinds[] = {FloorKind::clientArray, FloorKind::bufferArray, FloorKind::indexedBuffer};
    for (int count : sizes) {
        if (count < 1) continue;
        std::vector<Face> faces = makeFaces(count);
        auto scene = makeScene(faces);
        double buildSeconds = 0;
        auto opened = makeOpened(faces, buildSeconds);
        if (!scene || !opened) {
            std::fprintf(stderr, "bench_render: out of memory at %d faces\n", count);
            return 1;
        }
        // The scene's triangles 2-1-3 and 1-3-4 and its outline of both; the opened model's
        // outline is the four edges of each face. Faces in the order the drawings send them.
        Floor triangles(scene->model, {1, 0, 2, 2, 0, 3}, GL_TRIANGLES, gl);
        Floor sceneLines(scene->model, {0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0}, GL_LINES, gl);
        Floor outline(scene->model, {0, 1, 1, 2, 2, 3, 3, 0}, GL_LINES, gl);
        for (bool wire : {false, true}) {
            struct Row {
                const char* name;
                std::function<void()> draw;
                const Floor& floor;
            };
            const Row rows[] = {
                {"immediate", [&] { wire ? scene->drawWire() : scene->draw(); }, wire ? sceneLines : triangles},
                {"opened", [&] { wire ? opened->drawWire() : opened->draw(); }, wire ? outline : triangles},
            };
            for (const Row& row : rows) {
                std::vector<Contender> contenders = {{row.draw, {}}};
                for (FloorKind kind : kinds)
                    if (row.floor.has(kind)) contenders.push_back({[&row, kind] { row.floor.draw(kind); }, {}});
                std::vector<double> fps = race(contenders, seconds, turns);
                fps.resize(4, 0.0);
                double arrayFloor = std::max(fps[1], fps[2]);  // one vertex array, one draw call
                double bestFloor = std::max(arrayFloor, fps[3]);
                bool same = picture(row.draw) == picture([&] { row.floor.draw(FloorKind::clientArray); });
                std::printf("%-8d %-6s %-9s %8.2f %8.2f %8.2f %8.2f %7.2f %7.2f %8s\n", count, wire ? "wire" : "solid",
                            row.name, fps[0], fps[1], fps[2], fps[3], arrayFloor / fps[0], bestFloor / fps[0],
                            same ? "same" : "DIFFERS");
                std::fflush(stdout);
            }
        }
        std::printf("%-8d arrays built in %.1f ms, %.0f bytes a face, %s\n", count, buildSeconds * 1000,
                    static_cast<double>(opened->arrays.byteSize()) / count,
                    opened->arrays.inBufferObjects() ? "in buffer objects" : "client arrays");
        std::fflush(stdout);
        scene.reset();
        opened.reset();
        if (!viewerRows(count, seconds, turns)) {
            std::fprintf(stderr, "bench_render: no viewer for the terrain of %d faces\n", count);
            return 1;
        }
        setView();
    }
    return 0;
}
