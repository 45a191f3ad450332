// An opened model drawn from its arrays, from buffer objects and from GL 1.1 client arrays: the
// same primitives as the immediate drawing of the same faces (corners, texture coordinates,
// colours, and the normals and winding as two-sided lighting shows them), grouped by texture and
// colour, the wire-frame without the diagonal and the hidden edges, and the state each drawing
// leaves.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl_context.h"
#include "gl_feedback.h"
#include "render/buffer_objects.h"
#include "render/face_arrays.h"
#include "render/layer_textures.h"
#include "render/scene_drawing.h"
#include "render/shown_model.h"
#include "model/dxf_model.h"
#include "platform/tool_controls.h"
#include "state/flags.h"
#include "test_temp_file.h"

namespace {

enum class Path { bufferObjects, clientArrays };

std::string pathName(const ::testing::TestParamInfo<Path>& info) {
    return info.param == Path::bufferObjects ? "BufferObjects" : "ClientArrays";
}

Face quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float z = 0) {
    Face face = {{{x1, y1, z}, {x2, y2, z}, {x3, y3, z}, {x4, y4, z}}, {0, 0, 0}};
    computeNormal(face);
    return face;
}

Face square(float x, float y, float size) { return quad(x, y, x + size, y, x + size, y + size, x, y + size); }

FaceLook look(uint8_t r, uint8_t g, uint8_t b, uint8_t hiddenEdges = 0) { return {{r, g, b}, hiddenEdges}; }

bool before(const Primitive& a, const Primitive& b) {
    auto key = [](const Primitive& p) {
        std::vector<float> values;
        for (const FeedbackVertex& v : p.vertices) values.insert(values.end(), {v.x, v.y, v.z, v.r, v.g, v.b, v.a, v.s, v.t});
        return values;
    };
    return key(a) < key(b);
}

void expectSamePrimitives(std::vector<Primitive> seen, std::vector<Primitive> wanted, bool anyOrder) {
    if (anyOrder) {
        std::sort(seen.begin(), seen.end(), before);
        std::sort(wanted.begin(), wanted.end(), before);
    }
    ASSERT_EQ(seen.size(), wanted.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i].polygon, wanted[i].polygon) << i;
        ASSERT_EQ(seen[i].vertices.size(), wanted[i].vertices.size()) << i;
        for (size_t k = 0; k < seen[i].vertices.size(); ++k) {
            const FeedbackVertex &a = seen[i].vertices[k], &b = wanted[i].vertices[k];
            const float got[] = {a.x, a.y, a.z, a.r, a.g, a.b, a.a, a.s, a.t};
            const float want[] = {b.x, b.y, b.z, b.r, b.g, b.b, b.a, b.s, b.t};
            for (int c = 0; c < 9; ++c) EXPECT_NEAR(got[c], want[c], 1e-5f) << "primitive " << i << " vertex " << k << " value " << c;
        }
    }
}

bool sameSpot(const FeedbackVertex& v, const float* corner) {
    return std::fabs(v.x - corner[0]) < 1e-3f && std::fabs(v.y - corner[1]) < 1e-3f;
}

// An opened model filled directly, beside a scene holding the same faces one per slot, each
// slot coloured or textured as the face is drawn, so that the scene's immediate drawing is the
// picture the arrays must give.
class OpenedDrawingTest : public GlContextTest, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (IsSkipped()) return;
        if (GetParam() == Path::bufferObjects && !findBufferProcedures().buffersAvailable())
            GTEST_SKIP() << "the context has no buffer objects";
        opened = std::make_unique<DxfModel>(OpenRequest{"no-such-model.dxf"});
        scene = std::make_unique<DxfModel>("no-such-model.dxf");
        sceneDrawing = std::make_unique<SceneDrawing>(*scene);
        sceneError = false;
        drawInPixels(800, 600);
    }
    void TearDown() override {
        platform::setGlProceduresHidden(false);
        arrays.reset();
        openedTextures.reset();
        opened.reset();
        sceneDrawing.reset();
        scene.reset();
        for (GLuint texture : textures) glDeleteTextures(1, &texture);
        GlContextTest::TearDown();
    }

    size_t addLayer(GLuint texture = 0) {
        opened->layers.emplace_back();
        size_t index = opened->layers.size() - 1;
        LayerTextures::Surface& surface = openedTextures->at(static_cast<int>(index));
        surface.textured = texture != 0;
        surface.texture = texture;
        return index;
    }

    void addFace(size_t layerIndex, const Face& face, const FaceLook& faceLook) {
        Layer& layer = opened->layers[layerIndex];
        ASSERT_TRUE(layer.addFace(face, faceLook));
        const LayerTextures::Surface& surface = openedTextures->of(static_cast<int>(layerIndex));
        // The scene's textured slots keep the current colour: they come first, under white.
        int index = surface.textured ? nextTexturedSlot++ : nextSlot++;
        ASSERT_TRUE(scene->layers[index].addFace(face));
        LayerTextures::Surface& slot = sceneDrawing->textures.at(index);
        slot.textured = surface.textured;
        slot.texture = surface.texture;
        const float rgb[4] = {faceLook.rgb[0] / 255.0f, faceLook.rgb[1] / 255.0f, faceLook.rgb[2] / 255.0f, 1};
        if (!surface.textured) std::copy(rgb, rgb + 4, slot.colour);
    }

    // Builds the arrays the way the test's path asks for; the buffer objects' from the start
    // unless the first drawing is to be made from the host, as a small model's is.
    void build(bool firstFromHost = false) {
        platform::setGlProceduresHidden(GetParam() == Path::clientArrays);
        arrays->drawFirstFromHost(firstFromHost);
        bool built = arrays->build(opened->layers, *openedTextures);
        platform::setGlProceduresHidden(false);
        ASSERT_TRUE(built);
        bool anyFace = std::any_of(opened->layers.begin(), opened->layers.end(),
                                   [](const Layer& layer) { return layer.faceCount > 0; });
        EXPECT_EQ(arrays->inBufferObjects(), anyFace && GetParam() == Path::bufferObjects && !firstFromHost);
    }

    GLuint solidTexture(unsigned char r, unsigned char g, unsigned char b) {
        const unsigned char texels[] = {r, g, b, r, g, b, r, g, b, r, g, b};
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures.push_back(texture);
        return texture;
    }

    // Quadrilaterals of every kind the drawing meets, over two untextured layers in three
    // colours and one textured layer.
    void addMixedFaces() {
        size_t walls = addLayer(), roof = addLayer(), tiles = addLayer(solidTexture(200, 100, 50));
        addFace(walls, quad(100, 100, 300, 120, 280, 300, 90, 280, 5), look(255, 0, 0));
        addFace(walls, quad(320, 100, 420, 100, 420, 200, 320, 200), look(0, 160, 0));
        addFace(roof, quad(450, 100, 550, 100, 500, 250, 500, 250), look(255, 0, 0));  // a triangle
        // Corners clockwise as seen: its normal points away, its back faces the viewer.
        addFace(roof, quad(600, 100, 600, 200, 700, 200, 700, 100), look(20, 40, 60));
        Face tilted = {{{100, 350, -20}, {200, 350, 20}, {200, 450, 20}, {100, 450, -20}}, {0, 0, 0}};
        computeNormal(tilted);
        addFace(tiles, tilted, look(0, 0, 255));
        Face degenerate = quad(300, 400, 300, 400, 300, 400, 300, 400);  // zero normal
        addFace(roof, degenerate, look(0, 160, 0));
    }

    std::unique_ptr<DxfModel> opened;
    std::unique_ptr<LayerTextures> openedTextures = std::make_unique<LayerTextures>();
    std::unique_ptr<FaceArrays> arrays = std::make_unique<FaceArrays>();
    std::unique_ptr<DxfModel> scene;
    std::unique_ptr<SceneDrawing> sceneDrawing;
    int nextTexturedSlot = 0;
    int nextSlot = LAYER_COUNT / 2;
    std::vector<GLuint> textures;
};

INSTANTIATE_TEST_SUITE_P(Paths, OpenedDrawingTest, ::testing::Values(Path::bufferObjects, Path::clientArrays),
                         pathName);

void lightTwoSided() {
    const GLfloat direction[] = {0.3f, 0.4f, 0.866f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_COLOR_MATERIAL);  // so the faces' colours are lit, not replaced
    glEnable(GL_LIGHTING);
}

// Unlit, the colours, corners and texture coordinates; lit from both sides, also each vertex's
// normal and which side of each triangle faces the viewer.
TEST_P(OpenedDrawingTest, SolidGivesTheImmediateDrawingsTriangles) {
    addMixedFaces();
    build();
    for (bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit" : "unlit");
        if (lit) lightTwoSided();
        auto immediate = feedback([&] { sceneDrawing->drawSolid(); });
        glColor4f(1, 1, 1, 1);
        auto fromArrays = feedback([&] { arrays->drawSolid(); });
        ASSERT_EQ(immediate.size(), 12u);
        expectSamePrimitives(fromArrays, immediate, true);
        glDisable(GL_LIGHTING);
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDisable(GL_COLOR_MATERIAL);
}

// Drawn first from the host, then (from the second drawing on) from buffer objects: the same
// triangles each time as the immediate drawing's, and the same wire-frame as arrays made in
// buffer objects from the start, drawn in between (the second drawing, which moves them).
TEST_P(OpenedDrawingTest, AFirstDrawingFromTheHostGivesWayToBufferObjects) {
    // What a drawing from arrays leaves as the current texture coordinate is GL's to choose;
    // the wire-frame, untextured, is compared from the same one.
    auto wireFrame = [&] {
        glTexCoord2f(0, 0);
        return feedback([&] { arrays->drawWire(); });
    };
    addMixedFaces();
    build();
    const auto wire = wireFrame();
    ASSERT_FALSE(wire.empty());
    arrays = std::make_unique<FaceArrays>();
    build(true);
    const auto immediate = feedback([&] { sceneDrawing->drawSolid(); });
    glColor4f(1, 1, 1, 1);
    expectSamePrimitives(feedback([&] { arrays->drawSolid(); }), immediate, true);
    EXPECT_FALSE(arrays->inBufferObjects());
    expectSamePrimitives(wireFrame(), wire, false);
    glColor4f(1, 1, 1, 1);
    expectSamePrimitives(feedback([&] { arrays->drawSolid(); }), immediate, true);
    EXPECT_EQ(arrays->inBufferObjects(), GetParam() == Path::bufferObjects);
    expectSamePrimitives(wireFrame(), wire, false);
    EXPECT_EQ(arrays->byteSize(), 6u * (112 + 24) + wire.size() * 2 * 4) << "no array counted twice";
}

// A model read while the wire-frame is on has its solid drawn by no frame: the corners, which the
// wire-frame draws between, go into buffer objects by its second drawing all the same.
TEST_P(OpenedDrawingTest, AWireFrameAloneMovesTheCornersToBufferObjects) {
    addMixedFaces();
    build();
    const auto wire = feedback([&] { arrays->drawWire(); });
    arrays = std::make_unique<FaceArrays>();
    build(true);
    expectSamePrimitives(feedback([&] { arrays->drawWire(); }), wire, false);
    EXPECT_FALSE(arrays->inBufferObjects());
    expectSamePrimitives(feedback([&] { arrays->drawWire(); }), wire, false);
    EXPECT_EQ(arrays->inBufferObjects(), GetParam() == Path::bufferObjects);
}

TEST_P(OpenedDrawingTest, NormalsAreTheImmediateDrawingsLines) {
    addMixedFaces();
    build();
    auto immediate = feedback([&] { sceneDrawing->drawNormals(); });
    auto fromArrays = feedback([&] { arrays->drawNormals(); });
    ASSERT_EQ(immediate.size(), 6u);
    expectSamePrimitives(fromArrays, immediate, true);
}

// The outline as the file describes it: each face's four edges, less the ones marked hidden and
// a triangle's empty fourth; never the diagonal 1-3. In the current colour, in table order.
TEST_P(OpenedDrawingTest, WireFrameDrawsTheVisibleEdgesOfEachFace) {
    struct Case {
        const char* name;
        Face face;
        uint8_t hiddenEdges;
        std::vector<std::pair<int, int>> edges;  // corners, 0-based
    };
    const Case cases[] = {
        {"quad", quad(100, 100, 300, 120, 280, 300, 90, 280), 0, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {"edges 1-2 and 3-4 hidden", quad(320, 100, 420, 100, 420, 200, 320, 200), 0b0101, {{1, 2}, {3, 0}}},
        {"edge 4-1 hidden", quad(450, 100, 550, 100, 550, 200, 450, 200), 0b1000, {{0, 1}, {1, 2}, {2, 3}}},
        {"triangle", quad(600, 100, 700, 100, 650, 200, 650, 200), 0, {{0, 1}, {1, 2}, {3, 0}}},
        {"triangle, edge 2-3 hidden", quad(100, 350, 200, 350, 150, 450, 150, 450), 0b0010, {{0, 1}, {3, 0}}},
        {"all hidden", quad(300, 350, 400, 350, 400, 450, 300, 450), 0b1111, {}},
    };
    size_t layer = addLayer();
    for (const Case& c : cases) addFace(layer, c.face, look(255, 0, 0, c.hiddenEdges));
    build();
    glColor4f(0, 0, 1, 1);
    auto lines = feedback([&] { arrays->drawWire(); });
    size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [from, to] : c.edges) {
            ASSERT_LT(next, lines.size());
            const Primitive& line = lines[next++];
            EXPECT_FALSE(line.polygon);
            EXPECT_TRUE(sameSpot(line.vertices[0], c.face.vertices[from])) << from + 1 << "-" << to + 1;
            EXPECT_TRUE(sameSpot(line.vertices[1], c.face.vertices[to])) << from + 1 << "-" << to + 1;
            EXPECT_FLOAT_EQ(line.vertices[0].b, 1);
            EXPECT_FLOAT_EQ(line.vertices[0].r, 0);
        }
    }
    EXPECT_EQ(next, lines.size());
}

// Faces of one layer in two colours and a second layer sharing one of them make two groups; a
// textured layer is a group of its own, drawn under white whatever its faces' colours.
TEST_P(OpenedDrawingTest, FacesAreGroupedByTextureAndColour) {
    size_t walls = addLayer(), roof = addLayer(), tiles = addLayer(solidTexture(255, 0, 0));
    const Face faces[] = {square(100, 100, 50), square(200, 100, 50), square(300, 100, 50),
                          square(400, 100, 50), square(500, 100, 50)};
    addFace(walls, faces[0], look(255, 0, 0));
    addFace(walls, faces[1], look(0, 255, 0));
    addFace(walls, faces[2], look(255, 0, 0));
    addFace(roof, faces[3], look(255, 0, 0));
    addFace(tiles, faces[4], look(0, 0, 255));
    build();
    // Colours are grouped within a layer, never across: a layer can be left out alone.
    EXPECT_EQ(arrays->groupCount(), 4u);

    glColor4f(0, 0, 1, 1);  // the textured layer is not drawn in the current colour either
    auto triangles = feedback([&] { arrays->drawSolid(); });
    ASSERT_EQ(triangles.size(), 10u);
    const float wanted[5][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}};
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE("face " + std::to_string(f + 1));
        int found = 0;
        for (const Primitive& p : triangles) {
            if (!sameSpot(p.vertices[0], faces[f].vertices[1])) continue;  // the first triangle starts at corner 2
            ++found;
            EXPECT_FLOAT_EQ(p.vertices[0].r, wanted[f][0]);
            EXPECT_FLOAT_EQ(p.vertices[0].g, wanted[f][1]);
            EXPECT_FLOAT_EQ(p.vertices[0].b, wanted[f][2]);
        }
        EXPECT_EQ(found, 1);
    }

    glColor4f(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    arrays->drawSolid();
    unsigned char pixel[4] = {};
    glReadPixels(525, 125, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0) << "the texture under white";

    // A hidden layer is left out of the solid, the wire-frame and the normals alike.
    opened->layerShown = {1, 0, 1};
    EXPECT_EQ(feedback([&] { arrays->drawSolid(opened->layerShown.data(), opened->layerShown.size()); }).size(), 8u) << "the roof's red face is not drawn";
    for (const Primitive& p : feedback([&] { arrays->drawSolid(opened->layerShown.data(), opened->layerShown.size()); }))
        EXPECT_FALSE(sameSpot(p.vertices[0], faces[3].vertices[1]));
    const size_t wire = feedback([&] { arrays->drawWire(opened->layerShown.data(), opened->layerShown.size()); }).size();
    const size_t normals = feedback([&] { arrays->drawNormals(opened->layerShown.data(), opened->layerShown.size()); }).size();
    opened->layerShown = {1, 1, 1};
    EXPECT_EQ(feedback([&] { arrays->drawWire(opened->layerShown.data(), opened->layerShown.size()); }).size(), wire + 4) << "the roof's four edges";
    EXPECT_EQ(feedback([&] { arrays->drawNormals(opened->layerShown.data(), opened->layerShown.size()); }).size(), normals + 1) << "the roof's normal";
}

// Built in pieces on several threads, the arrays are those one pass makes: the same primitives
// in the same order for the solid, the wire-frame and the normals, whatever the pieces' size
// (pieces that cut a layer, a group's run of colours and a cell anywhere; one of a face alone),
// the wire-frame's and the normals' made only when first drawn.
TEST_P(OpenedDrawingTest, ArraysBuiltInPiecesAreThoseOfOnePass) {
    const size_t layers[] = {addLayer(), addLayer(solidTexture(200, 100, 50)), addLayer()};
    const FaceLook looks[] = {look(255, 0, 0), look(0, 160, 0, 2), look(20, 40, 60, 9)};
    for (int i = 0; i < 9000; ++i) {
        const float x = static_cast<float>(i % 90) * 8, y = static_cast<float>(i / 90) * 5;
        const size_t layer = layers[(i / 7 + i % 3) % 3];
        Face face = i % 11 == 0 ? quad(x, y, x + 7, y, x + 3, y + 2, x, y + 4) : square(x, y, 4);
        ASSERT_TRUE(opened->layers[layer].addFace(face, looks[(i * 7 / 5) % 3]));
    }
    auto drawings = [&](size_t pieceFaces) {
        arrays = std::make_unique<FaceArrays>();
        arrays->cutInPieces(pieceFaces);
        build();
        EXPECT_GT(arrays->cellCount(), 2u) << "faces in several cells";
        const size_t room = 1 << 22;
        std::vector<std::vector<Primitive>> drawn = {feedback([&] { arrays->drawSolid(); }, room)};
        // The wire-frame's and the normals' arrays are made when first drawn.
        const size_t solidBytes = arrays->byteSize();
        EXPECT_EQ(solidBytes, 9000u * (112 + 24));
        drawn.push_back(feedback([&] { arrays->drawWire(); }, room));
        EXPECT_GT(arrays->byteSize(), solidBytes);
        drawn.push_back(feedback([&] { arrays->drawNormals(); }, room));
        EXPECT_EQ(arrays->byteSize() - solidBytes, drawn[1].size() * 2 * 4 + 9000u * 24) << "edge indices, normal lines";
        return drawn;
    };
    const auto onePass = drawings(100000);
    ASSERT_EQ(onePass[0].size(), 2 * 9000u);
    for (size_t pieceFaces : {1, 333, 4096}) {
        SCOPED_TRACE("pieces of " + std::to_string(pieceFaces) + " faces");
        const auto inPieces = drawings(pieceFaces);
        for (size_t d = 0; d < onePass.size(); ++d) expectSamePrimitives(inPieces[d], onePass[d], false);
    }
}

// A concave face is split along the diagonal inside it: the notch between its corners stays
// empty, whichever corner is the reflex one, and the face itself is covered.
TEST_P(OpenedDrawingTest, AConcaveFaceIsSplitAlongItsInsideDiagonal) {
    const struct {
        const char* name;
        Face face;
        int notchX, notchY, insideX, insideY;
    } cases[] = {
        // An arrowhead pointing right: corner 4 is the reflex one, 1-3 lies outside.
        {"reflex at 4", quad(100, 100, 300, 200, 100, 300, 150, 200), 120, 200, 200, 200},
        // The same outline from its second corner: corner 3 is reflex, 1-3 lies inside.
        {"reflex at 3", quad(300, 200, 100, 300, 150, 200, 100, 100), 120, 200, 200, 200},
        {"convex", quad(100, 100, 300, 100, 300, 300, 100, 300), -1, -1, 200, 200},
    };
    for (const auto& c : cases) {
        opened = std::make_unique<DxfModel>(OpenRequest{"no-such-model.dxf"});
        openedTextures = std::make_unique<LayerTextures>();
        arrays = std::make_unique<FaceArrays>();
        addFace(addLayer(), c.face, look(255, 0, 0));
        build();
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        arrays->drawSolid();
        unsigned char pixel[4] = {};
        glReadPixels(c.insideX, c.insideY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255) << c.name << ": the face is drawn";
        if (c.notchX < 0) continue;
        glReadPixels(c.notchX, c.notchY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0) << c.name << ": the notch is not";
        EXPECT_EQ(feedback([&] { arrays->drawSolid(); }).size(), 2u) << c.name;
    }
}

// Texturing on after each drawing, the solid drawing white and bound to its last texture, the
// wire-frame in the colour it found, the normals yellow; no array switched on, no buffer bound.
TEST_P(OpenedDrawingTest, EachDrawingLeavesTheStateAsTheSceneExpects) {
    GLuint tiles = solidTexture(255, 0, 0);
    addFace(addLayer(), square(100, 100, 50), look(0, 255, 0));
    addFace(addLayer(tiles), square(200, 100, 50), look(0, 255, 0));
    build();
    struct Case {
        const char* name;
        void (FaceArrays::*draw)(const uint8_t*, size_t) const;
        float colour[4];  // after the drawing, from green before it
    };
    const Case cases[] = {
        {"solid", &FaceArrays::drawSolid, {1, 1, 1, 1}},
        {"wire", &FaceArrays::drawWire, {0, 1, 0, 1}},
        {"normals", &FaceArrays::drawNormals, {1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glColor4f(0, 1, 0, 1);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        (arrays.get()->*c.draw)(nullptr, 0);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(colour[k], c.colour[k]) << k;
        for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
            EXPECT_FALSE(glIsEnabled(array)) << array;
        GLint arrayBuffer = -1, elementBuffer = -1, bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(arrayBuffer, 0);
        EXPECT_EQ(elementBuffer, 0);
        EXPECT_EQ(static_cast<GLuint>(bound), c.draw == &FaceArrays::drawSolid ? tiles : 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(OpenedDrawingTest, EmptyModelDrawsNothingAndLeavesTheSameState) {
    addLayer();  // a layer without faces
    build();
    EXPECT_FALSE(arrays->inBufferObjects()) << "nothing to upload";
    glColor4f(0, 1, 0, 1);
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(feedback([&] { arrays->drawWire(); }).empty());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(feedback([&] { arrays->drawSolid(); }).empty());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[2], 1);
    EXPECT_TRUE(feedback([&] { arrays->drawNormals(); }).empty());
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[2], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A model read from a file has its arrays made as it is read: in buffer objects where the
// context has them, with the hidden edges the file marks.
TEST_F(GlContextTest, OpenedFileIsDrawnFromArraysMadeAtLoad) {
    if (!findBufferProcedures().buffersAvailable()) GTEST_SKIP() << "the context has no buffer objects";
    std::string text;
    auto face = [&](const char* layer, int hidden, float x) {
        text += "0\n3DFACE\n8\n" + std::string(layer) + "\n70\n" + std::to_string(hidden) + "\n";
        const float corners[4][2] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
        for (int k = 0; k < 4; ++k) {
            text += std::to_string(10 + k) + "\n" + std::to_string(corners[k][0]) + "\n";
            text += std::to_string(20 + k) + "\n" + std::to_string(corners[k][1]) + "\n";
            text += std::to_string(30 + k) + "\n0\n";
        }
    };
    text += "0\nSECTION\n2\nENTITIES\n";
    face("0", 0, 0);
    face("walls", 0b0011, 2);
    text += "0\nENDSEC\n0\nEOF\n";
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");

    ShownModel model(OpenRequest{file.path(), "no-such-data/"});
    ASSERT_EQ(model.model.report.error, "");
    ASSERT_EQ(model.model.report.faces, 2);
    ASSERT_NE(model.openedDrawing(), nullptr);
    EXPECT_FALSE(model.openedDrawing()->arrays.inBufferObjects()) << "a small model's first drawing is the host's";
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 5, -1, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(feedback([&] { model.draw(); }).size(), 4u);
    EXPECT_EQ(feedback([&] { model.drawWire(); }).size(), 4u + 2u);
    EXPECT_EQ(feedback([&] { model.draw(); }).size(), 4u);
    EXPECT_TRUE(model.openedDrawing()->arrays.inBufferObjects());
}

}  // namespace
