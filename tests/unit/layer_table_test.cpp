#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fake_platform.h"
#include "model/dxf_model.h"
#include "platform/page_toucher.h"
#include "state/flags.h"
#include "test_open_files.h"
#include "test_temp_folder.h"

namespace {

// A model whose file does not exist: an empty, zeroed table (and sceneError, which we undo).
std::unique_ptr<DxfModel> emptyModel() {
    TempFolder folder;
    int descriptorsBefore = openDescriptorCount();
    auto model = std::make_unique<DxfModel>("data/1.dxf");
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
    sceneError = false;
    return model;
}

Face faceAt(float x) {
    Face face = {};
    face.vertices[0][0] = x;
    return face;
}

TEST(Layer, CapacityDoublesAndNeverShrinks) {
    struct Case {
        int faces;
        int capacity;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32},
                 // Past 2 MB the storage moves from the heap into a mapping of its own, which
                 // then grows in place or moves: the faces must come along each time.
                 {40000, 65536}, {140000, 262144}};
    // The same with the pages ahead of the faces touched on a thread, as while the scene is read.
    for (bool touching : {false, true}) {
        PageToucher toucher;
        if (touching) {
            ASSERT_TRUE(toucher.start());
        }
        for (const Case& c : cases) {
            Layer layer;
            if (touching) layer.toucher = &toucher;
            for (int i = 0; i < c.faces; ++i) ASSERT_TRUE(layer.addFace(faceAt(static_cast<float>(i))));
            EXPECT_EQ(layer.faceCount, c.faces);
            EXPECT_EQ(layer.facesEnd - layer.facesBegin, c.faces);
            EXPECT_EQ(layer.capacity(), c.capacity) << c.faces << " faces, touching " << touching;
            for (int i = 0; i < c.faces; ++i) ASSERT_EQ(layer.facesBegin[i].vertices[0][0], i) << touching;
        }
    }
}

size_t threadCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.exists();
    return count;
}

// The scene reader's helper threads (the file read ahead, the face pages touched) are gone when
// it returns, and the faces are all there, for a file past several buffers and huge pages and
// for one cut short in the middle of a face.
TEST(DxfModel, ReadingLeavesNoThreadBehind) {
    std::string face = "0\n3DFACE\n8\nA\n";
    const char* codes[] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
    for (const char* code : codes) face += std::string(code) + "\n-123.456789\n";
    constexpr int FACES = 60000;  // 3.6 MB of faces: a mapping of its own
    std::string text = "0\nSECTION\n";
    for (int i = 0; i < FACES; ++i) text += face;
    struct Case {
        std::string bytes;
        int faces;
        bool error;
    } cases[] = {{text + "0\nEOF\n", FACES, false}, {text + face.substr(0, 40), FACES, true}};
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("data/1.dxf", c.bytes);
        size_t threadsBefore = threadCount();
        int descriptorsBefore = openDescriptorCount();
        DxfModel model("data/1.dxf");
        EXPECT_EQ(threadCount(), threadsBefore);
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
        EXPECT_EQ(sceneError, c.error);
        sceneError = false;
        int faces = 0;
        for (const Layer& layer : model.layers) faces += layer.faceCount;
        EXPECT_EQ(faces, c.faces);
    }
}

TEST(DxfModel, StartsZeroed) {
    auto model = emptyModel();
    for (const Layer& layer : model->layers) {
        EXPECT_EQ(layer.facesBegin, nullptr);
        EXPECT_EQ(layer.faceCount, 0);
        EXPECT_STREQ(layer.name, "");
        EXPECT_FALSE(layer.named);
    }
}

TEST(DxfModel, UnnamedFacesBeforeAnyNameTakeSlotZero) {
    auto model = emptyModel();
    EXPECT_EQ(model->findLayer(""), NO_LAYER);
    int unnamed = model->unnamedLayer();
    EXPECT_EQ(unnamed, 0);
    model->layers[unnamed].addFace(faceAt(1));
    EXPECT_EQ(model->unnamedLayer(), 0);  // the same slot again, still unnamed
    EXPECT_EQ(model->claimLayer("wall"), 1);
    model->layers[1].addFace(faceAt(2));
    EXPECT_EQ(model->findLayer("wall"), 1);
    EXPECT_EQ(model->findLayer(""), NO_LAYER);  // the unnamed slot is never found by name
    EXPECT_FALSE(model->layers[0].named);
    EXPECT_TRUE(model->layers[1].named);
}

TEST(DxfModel, NamesAreExactCaseSensitiveAndCutAt31) {
    auto model = emptyModel();
    const std::string long1 = std::string(31, 'a') + "XYZ";
    const std::string long2 = std::string(31, 'a') + "Q";
    struct Step {
        const char* name;
        int slot;
    } steps[] = {{"Wall", 0}, {"wall", 1}, {"", 2}, {long1.c_str(), 3}, {long2.c_str(), 3},
                 {"Wall", 0}, {"", 2}};
    for (const Step& s : steps) {
        int slot = model->findLayer(s.name);
        if (slot == NO_LAYER) slot = model->claimLayer(s.name);
        ASSERT_EQ(slot, s.slot) << s.name;
        model->layers[slot].addFace(faceAt(0));
    }
    EXPECT_EQ(std::string(model->layers[3].name), std::string(31, 'a'));
    EXPECT_TRUE(model->layers[2].named);  // a named slot with an empty name
    EXPECT_EQ(model->layers[3].faceCount, 2);
}

TEST(DxfModel, FullTableTakesFacesOnlyForExistingNames) {
    auto model = emptyModel();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        std::string name = "layer" + std::to_string(i);
        ASSERT_EQ(model->claimLayer(name.c_str()), i);
        model->layers[i].addFace(faceAt(0));
    }
    EXPECT_EQ(model->findLayer("layer149"), 149);
    EXPECT_EQ(model->findLayer("new"), NO_LAYER);
    EXPECT_EQ(model->claimLayer("new"), NO_LAYER);
    EXPECT_EQ(model->unnamedLayer(), NO_LAYER);
}

}  // namespace
