// The layer texture pass with real images on a GL context: which layers get a texture of their
// own, and which are told about and drawn white (a corrupt JPEG included).
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "model/dxf_model.h"
#include "test_image_files.h"
#include "test_temp_folder.h"

namespace {

class LayerTexturesGl : public GlTest {
protected:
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
        model.layers[i].textured = true;
    }

    model.assignLayerTextures();

    std::vector<uint32_t> names;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(slots[i].name);
        const Layer& layer = model.layers[i];
        EXPECT_EQ(layer.textured, slots[i].textured);
        if (slots[i].textured) {
            EXPECT_TRUE(glIsTexture(layer.texture));
            names.push_back(layer.texture);
            for (float c : layer.colour) EXPECT_EQ(c, 0.0f);
        } else {
            EXPECT_EQ(layer.texture, 0u);
            for (float c : layer.colour) EXPECT_EQ(c, 1.0f);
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
    for (int i = 0; i < count; ++i) {
        if (model.layers[i].textured) glDeleteTextures(1, &model.layers[i].texture);
    }
}

}  // namespace
