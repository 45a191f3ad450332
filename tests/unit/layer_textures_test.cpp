// The layer texture pass and its name rules, with every box recorded. No GL context here: every
// image named is missing, so no texture is ever made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "model/dxf_model.h"
#include "render/layer_textures.h"
#include "state/flags.h"
#include "render/shown_model.h"
#include "test_temp_folder.h"

namespace {

const char* const IMAGE_FAILED = "Chyba načítania obrázka.";
const char* const JPEG_MISSING = "Unable to load JPG File!";
const char* const NOT_FOUND = "Nenajdena textura";

struct ExpectedBox {
    std::string text;
    std::string caption;
};

std::vector<ExpectedBox> recorded() {
    std::vector<ExpectedBox> boxes;
    for (const fake::RecordedBox& box : fake::state().boxes) boxes.push_back({box.text, box.caption});
    return boxes;
}

bool operator==(const ExpectedBox& a, const ExpectedBox& b) {
    return a.text == b.text && a.caption == b.caption;
}
void PrintTo(const ExpectedBox& box, std::ostream* out) {
    *out << "{\"" << box.text << "\", \"" << box.caption << "\"}";
}

// Runs each test in an empty folder, so "data/…" names nothing.
class LayerTextures : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
    }
    TempFolder folder;
};

TEST_F(LayerTextures, ExtensionPicksTheDecoderOrNothing) {
    const std::string longStem(256, 'a');
    struct Case {
        std::string name;
        std::vector<ExpectedBox> boxes;
    };
    const Case cases[] = {
        {"0", {}},
        {"photo.png", {}},
        {"brick.wall.bmp", {}},  // the extension is everything after the first dot
        {"a.bmpxyz", {}},        // only its first five characters count
        {"a.jpegs", {}},
        {"brick.BMP", {{IMAGE_FAILED, "data/brick.BMP"}}},
        {"photo.jpeg", {{JPEG_MISSING, "Error"}, {IMAGE_FAILED, "data/photo.jpeg"}}},
        {"Wood.JpG", {{JPEG_MISSING, "Error"}, {IMAGE_FAILED, "data/Wood.JpG"}}},
        // The dot is looked for in the first 257 characters only.
        {longStem + ".bmp", {{IMAGE_FAILED, "data/" + longStem + ".bmp"}}},
        {longStem + "a.bmp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        uint32_t texture = 77;
        EXPECT_FALSE(loadLayerTexture(c.name.c_str(), texture));
        EXPECT_EQ(texture, 77u);
        EXPECT_EQ(recorded(), c.boxes);
    }
}

TEST_F(LayerTextures, EachFailingLayerIsToldInSlotOrderAndDrawnWhite) {
    DxfModel model("no-such-model.dxf");
    fake::reset();
    const bool errorBefore = sceneError;
    // Slot 0 unnamed (faces, flag clear), slot 4 free; the rest named.
    const char* const names[] = {"", "0", "brick_wall_bmp", "photo_jpeg", "", "brick_BMP"};
    for (int slot = 0; slot < 6; ++slot) {
        std::strcpy(model.layers[slot].name, names[slot]);
        model.layers[slot].named = names[slot][0] != '\0';
    }
    model.layers[0].faceCount = 1;

    ::LayerTextures textures;
    textures.assignScene(model);

    const std::vector<ExpectedBox> expected = {
        {NOT_FOUND, "0"},
        {NOT_FOUND, "brick.wall.bmp"},
        {JPEG_MISSING, "Error"},
        {IMAGE_FAILED, "data/photo.jpeg"},
        {NOT_FOUND, "photo.jpeg"},
        {IMAGE_FAILED, "data/brick.BMP"},
        {NOT_FOUND, "brick.BMP"},
    };
    EXPECT_EQ(recorded(), expected);
    for (const fake::RecordedBox& box : fake::state().boxes) {
        if (box.text != NOT_FOUND) continue;
        EXPECT_EQ(box.buttons, platform::Buttons::ok);
        EXPECT_EQ(box.icon, platform::Icon::none);
        EXPECT_EQ(box.owner, platform::Owner::none);
    }
    for (int slot = 0; slot < LAYER_COUNT; ++slot) {
        SCOPED_TRACE(slot);
        const ::LayerTextures::Surface& surface = textures.of(slot);
        EXPECT_FALSE(surface.textured);
        EXPECT_EQ(surface.texture, 0u);
        const bool failed = slot < 6 && names[slot][0] != '\0';
        for (float c : surface.colour) EXPECT_EQ(c, failed ? 1.0f : 0.0f);
    }
    EXPECT_STREQ(model.layers[2].name, "brick.wall.bmp") << "the slot keeps the changed name";
    EXPECT_EQ(sceneError, errorBefore) << "a texture failure is not a scene failure";
}

#ifndef _WIN32  // FIFOs and POSIX absolute paths
// An opened model's layer images come only from inside the model's folder or the data folder:
// an absolute name is never opened (a garbage file there would give the decoder's boxes; a
// name that climbs out with ".." has its first dot there, so no image extension). What is not
// a file is said to be so, not "no such file".
TEST_F(LayerTextures, AnOpenedModelsImagesStayInsideItsFolders) {
    folder.write("elsewhere/evil.bmp", "not a picture");
    folder.write("models/tex/wood.bmp", "not a picture");
    ASSERT_EQ(mkfifo("models/pipe.bmp", 0600), 0);
    const std::string outside = "/" + folder.path().substr(1) + "/elsewhere/evil_bmp";
    const std::string beyond = " not loaded (outside the model's folder and the data folder)";
    const struct {
        std::string layer;
        std::string note;
    } cases[] = {
        {outside, "layer " + outside + ": image " + folder.path() + "/elsewhere/evil.bmp" + beyond},
        {"tex/wood_bmp", "layer tex/wood_bmp: image tex/wood.bmp not loaded"},
        {"none_bmp", "layer none_bmp: image none.bmp not loaded (no such file)"},
        {"pipe_bmp", "layer pipe_bmp: image pipe.bmp not loaded (it is not a regular file)"},
    };
    std::string entities;
    for (const auto& c : cases)
        entities += "0\n3DFACE\n8\n" + c.layer + "\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n";
    folder.write("models/house.dxf", "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    OpenRequest request;
    request.path = "models/house.dxf";
    ShownModel shown(request);
    const DxfModel& model = shown.model;
    ASSERT_EQ(model.report.error, "");
    for (const auto& c : cases) {
        const auto& notes = model.report.notes;
        EXPECT_NE(std::find(notes.begin(), notes.end(), c.note), notes.end()) << c.note;
    }
    EXPECT_EQ(fake::state().boxes.size(), 0u) << "an opened model's failures are notes";
}
#endif

}  // namespace
