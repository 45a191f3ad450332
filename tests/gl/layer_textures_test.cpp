// The layer texture pass with real images on a GL context: which layers get a texture of their
// own, and which are told about and drawn white (a corrupt JPEG included).
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "model/dxf_model.h"
#include "render/layer_textures.h"
#include "render/shown_model.h"
#include "state/flags.h"
#include "test_image_files.h"
#include "test_temp_folder.h"

namespace {

class LayerTexturesGl : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        sceneError = false;  // process-wide; a model read with it set stops at once
    }
    void TearDown() override {
        folder.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
};

TEST_F(LayerTexturesGl, NamedImagesBecomeTexturesAndTheRestWhite) {
    folder->write("data/bad.jpg", "\xff\xd8\xff\xe0 this is no JPEG at all");
    ASSERT_TRUE(writeBmp24("data/brick.bmp", 4, 4, filled(4, 4, {200, 0, 0})));
    ASSERT_TRUE(writeBmp24("data/Tile.BMP", 3, 5, filled(3, 5, {0, 200, 0})));
    ASSERT_TRUE(writeJpeg("data/photo.jpeg", 8, 8, JpegSpace::rgb, filled(8, 8, {0, 0, 200})));
    DxfModel model("no-such-model.dxf");
    recordedBoxes().clear();
    struct Slot {
        const char* name;
        bool textured;  // afterwards
    };
    const Slot slots[] = {
        {"brick_bmp", true}, {"brick.bmp", true}, {"Tile_BMP", true}, {"photo_jpeg", true},
        {"bad_jpg", false},  {"missing_jpg", false},
    };
    const int count = static_cast<int>(std::size(slots));
    for (int i = 0; i < count; ++i) {
        std::strcpy(model.layers[i].name, slots[i].name);
        model.layers[i].named = true;
    }

    auto textures = std::make_unique<LayerTextures>();
    textures->assignScene(model);

    std::vector<uint32_t> names;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(slots[i].name);
        const LayerTextures::Surface& surface = textures->of(i);
        EXPECT_EQ(surface.textured, slots[i].textured);
        if (slots[i].textured) {
            EXPECT_TRUE(glIsTexture(surface.texture));
            names.push_back(surface.texture);
            for (float c : surface.colour) EXPECT_EQ(c, 0.0f);
        } else {
            EXPECT_EQ(surface.texture, 0u);
            for (float c : surface.colour) EXPECT_EQ(c, 1.0f);
        }
    }
    EXPECT_NE(names[0], names[1]) << "the same file for two layers makes two textures";
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Chyba načítania obrázka.", "Nenajdena textura",  // bad.jpg
                              "Unable to load JPG File!", "Chyba načítania obrázka.",
                              "Nenajdena textura",  // missing.jpg
                          }));
    ASSERT_EQ(recordedBoxes().size(), 5u);
    EXPECT_EQ(recordedBoxes()[1].caption, "bad.jpg");
    EXPECT_EQ(recordedBoxes()[4].caption, "missing.jpg");
    textures.reset();
    for (uint32_t name : names) EXPECT_FALSE(glIsTexture(name)) << "the textures go with their owner";
}

// One 3DFACE per layer, corners given counter-clockwise from the texture's origin.
std::string faceText(const char* layer, float x0, float x1) {
    std::string text = std::string("0\n3DFACE\n8\n") + layer + "\n";
    const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
    for (int i = 0; i < 4; ++i) {
        text += std::to_string(10 + i) + "\n" + std::to_string(corners[i][0]) + "\n";
        text += std::to_string(20 + i) + "\n" + std::to_string(corners[i][1]) + "\n";
        text += std::to_string(30 + i) + "\n0\n";
    }
    return text;
}

TEST_F(LayerTexturesGl, TextureCoversItsFaceAndAFailedLayerIsWhite) {
    // Quadrants, bottom row first: red | green below, blue | yellow above.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool right = x >= 2, top = y >= 2;
            const uint8_t red = (!top && !right) || (top && right) ? 255 : 0;
            const uint8_t green = right ? 255 : 0;
            const uint8_t blue = top && !right ? 255 : 0;
            rgb.insert(rgb.end(), {red, green, blue});
        }
    }
    folder->write("data/1.dxf", "0\nSECTION\n2\nENTITIES\n" + faceText("quad_bmp", -1, 0) +
                                    faceText("none_bmp", 0, 1) + "0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(writeBmp24("data/quad.bmp", 4, 4, rgb));
    recordedBoxes().clear();
    ShownModel model("data/1.dxf", true);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Chyba načítania obrázka.", "Nenajdena textura"}));

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    model.draw();

    struct Probe {
        int x, y;
        std::vector<int> rgb;
    };
    const Probe probes[] = {
        {100, 150, {255, 0, 0}}, {300, 150, {0, 255, 0}},  {100, 450, {0, 0, 255}},
        {300, 450, {255, 255, 0}}, {600, 300, {255, 255, 255}},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(pixelAt(probe.x, probe.y), probe.rgb) << "at " << probe.x << ", " << probe.y;
    }
}

}  // namespace
