// The shown model's one drawing, chosen when it is made: the scene's, with or without its texture
// pass, an opened model's (none without its pass or when the file could not be read), and what
// the tools report of a slot before and after a pass.
#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "render/shown_model.h"
#include "state/flags.h"
#include "test_temp_folder.h"

namespace {

std::string faceOn(const char* layer) {
    std::string text = "0\n3DFACE\n8\n" + std::string(layer) + "\n";
    const char* values[12] = {"0", "0", "0", "1", "0", "0", "1", "1", "0", "0", "1", "0"};
    for (int i = 0; i < 12; ++i)
        text += std::to_string(10 * (i % 3 + 1) + i / 3) + "\n" + values[i] + "\n";
    return text;
}

const std::string MODEL = "0\nSECTION\n2\nENTITIES\n" + faceOn("wall_bmp") + "0\nENDSEC\n0\nEOF\n";

TEST(ShownModel, TheSceneIsDrawnWithItsTexturePassOrWithout) {
    TempFolder folder;
    folder.write("data/1.dxf", MODEL);
    for (bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "with its pass" : "without");
        fake::reset();
        sceneError = false;
        ShownModel scene("data/1.dxf", pass);
        ASSERT_FALSE(sceneError);
        ASSERT_NE(scene.textures(), nullptr) << "the scene always has its drawing";
        EXPECT_EQ(scene.openedDrawing(), nullptr);
        ASSERT_TRUE(scene.model.layers[0].named);
        EXPECT_EQ(scene.textures()->assigned(), pass);
        // No image beside it: after the pass the slot is white and untextured, before it the
        // slot is reported as the pass would look at it.
        EXPECT_EQ(scene.reportedTextured(0), !pass);
        EXPECT_EQ(scene.surfaceOf(0).colour[0], pass ? 1.0f : 0.0f);
        EXPECT_EQ(fake::state().boxes.size(), pass ? 2u : 0u) << "the image's box and the pass's";
    }
    sceneError = false;
}

TEST(ShownModel, AnOpenedModelDrawsOnlyWhenReadWithItsPass) {
    TempFolder folder;
    folder.write("house.dxf", MODEL);
    struct Case {
        const char* path;
        bool pass;
        bool drawn;
    } cases[] = {{"house.dxf", true, true}, {"house.dxf", false, false}, {"no-such.dxf", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.pass ? " with its pass" : " without"));
        fake::reset();
        OpenRequest request;
        request.path = c.path;
        request.dataFolder = "data/";
        request.withTexturePass = c.pass;
        ShownModel opened(request);
        EXPECT_EQ(opened.openedDrawing() != nullptr, c.drawn);
        EXPECT_EQ(opened.textures() != nullptr, c.drawn);
        EXPECT_EQ(openingError(opened).empty(), std::string(c.path) == "house.dxf");
        EXPECT_TRUE(fake::state().boxes.empty()) << "an opened model never shows a box";
    }
}

}  // namespace
