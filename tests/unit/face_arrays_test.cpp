// What decides the drawing path, read from the context's version and extension texts, and the
// arrays of a model built where no GL context is current (tools, unit tests): host arrays only.
#include <gtest/gtest.h>

#include "render/buffer_objects.h"
#include "model/dxf_model.h"
#include "render/face_arrays.h"
#include "render/layer_textures.h"

namespace {

TEST(BufferObjects, VersionTextIsReadAsMajorAndMinor) {
    struct Case {
        const char* version;
        bool atLeast15;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
        {"1.5", true},
        {"1.4.0 Build 8.15", false},
        {"2.1 Mesa", true},
        {"1.10", true},  // minor read as a number, not a digit
        {"1", false},
        {"", false},
        {"OpenGL ES 2.0", false},
        {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(versionAtLeast(c.version, 1, 5), c.atLeast15) << (c.version ? c.version : "null");
}

TEST(BufferObjects, ExtensionIsAWholeWordOfTheList) {
    struct Case {
        const char* extensions;
        bool has;
    };
    const Case cases[] = {
        {"GL_ARB_vertex_buffer_object", true},
        {"GL_EXT_bgra GL_ARB_vertex_buffer_object GL_EXT_abgr", true},
        {"GL_EXT_bgra GL_ARB_vertex_buffer_object", true},
        {"GL_ARB_vertex_buffer_object_rgb32 GL_EXT_bgra", false},
        {"GL_XARB_vertex_buffer_object", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasExtension(c.extensions, "GL_ARB_vertex_buffer_object"), c.has) << (c.extensions ? c.extensions : "null");
}

TEST(FaceArrays, WithoutAContextTheyStayOnTheHost) {
    DxfModel model(OpenRequest{"no-such-model.dxf"});
    Layer& layer = model.layers.emplace_back();
    Face face = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}};
    ASSERT_TRUE(layer.addFace(face, {{255, 0, 0}, 0}));
    ASSERT_TRUE(layer.addFace(face, {{0, 255, 0}, 0}));
    FaceArrays arrays;
    EXPECT_TRUE(arrays.build(model.layers, LayerTextures()));
    EXPECT_FALSE(arrays.inBufferObjects());
    EXPECT_EQ(arrays.groupCount(), 2u);
}

}  // namespace
