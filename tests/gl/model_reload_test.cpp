// An opened model read again on one GL context: the old model's GL objects go with it, the new
// one's are made beside them, and a failed reading leaves the old ones in use; F12 saves exactly
// the picture the frame drew.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gl_context.h"
#include "image/png_file.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "platform/platform.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "state/settings.h"
#include "test_image_files.h"
#include "test_scene_folder.h"

namespace {

platform::Answer ignoreBox(const char*, const char*, platform::Buttons, platform::Icon, platform::Owner) {
    return platform::Answer::ok;
}

// One 2 x 2 square at x on each layer named, in the plane z = 0.
std::string squares(const std::vector<std::pair<const char*, int>>& faces) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& [layer, x] : faces) {
        const std::string a = std::to_string(x), b = std::to_string(x + 2);
        text += std::string("0\n3DFACE\n8\n") + layer + "\n10\n" + a + "\n20\n0\n30\n0\n11\n" + b +
                "\n21\n0\n31\n0\n12\n" + b + "\n22\n2\n32\n0\n13\n" + a + "\n23\n2\n33\n0\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// How many names of each kind of GL object are alive on the context. The names handed out are
// small numbers, so looking at the first few hundred finds every one the test makes.
struct LiveObjects {
    int textures = 0;
    int lists = 0;
    int buffers = 0;
    bool operator==(const LiveObjects&) const = default;
};

constexpr GLuint NAMES_LOOKED_AT = 2048;

LiveObjects liveObjects() {
    LiveObjects live;
    const bool buffers = std::strcmp(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "1.5") >= 0;
    for (GLuint name = 1; name <= NAMES_LOOKED_AT; ++name) {
        live.textures += glIsTexture(name) ? 1 : 0;
        live.lists += glIsList(name) ? 1 : 0;
        if (buffers) live.buffers += glIsBuffer(name) ? 1 : 0;
    }
    return live;
}

std::ostream& operator<<(std::ostream& out, const LiveObjects& live) {
    return out << live.textures << " textures, " << live.lists << " lists, " << live.buffers << " buffers";
}

class ModelReloadGl : public GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (IsSkipped()) return;
        platform::setMessageBoxSink(ignoreBox);
        Settings = StartupSettings();
        fullscreen = false;
        sceneError = false;
        std::memset(keys, 0, sizeof keys);
        ASSERT_TRUE(writeBmp24(folder.path() + "/brick.bmp", 8, 8, filled(8, 8, {200, 40, 40})));
        ASSERT_TRUE(writeBmp24(folder.path() + "/tile.bmp", 8, 8, filled(8, 8, {40, 200, 40})));
    }
    void TearDown() override {
        viewer.reset();
        Files = ProgramFiles();
        platform::setMessageBoxSink(nullptr);
        GlContextTest::TearDown();
    }
    Viewer& open(const std::string& text) {
        folder.write("house.dxf", text);
        Files.openedModel = "house.dxf";
        viewer.emplace();
        EXPECT_FALSE(sceneError);
        return *viewer;
    }
    void pressF5() {
        keys[VK_F5] = 1;
        viewer->drawFrame();
    }

    SceneFolder folder;
    std::optional<Viewer> viewer;
};

TEST_F(ModelReloadGl, ReadingAgainLeavesNoGlObjectOfTheOldModelBehind) {
    const LiveObjects empty = liveObjects();
    Viewer& v = open(squares({{"brick_bmp", 0}, {"0", 4}}));
    // Two frames: a model's solid is drawn from the host first, then from its buffer objects.
    v.drawFrame();
    v.drawFrame();
    const LiveObjects shown = liveObjects();
    ASSERT_GE(shown.textures, empty.textures + 2) << "the font's and the brick layer's";

    for (int version = 1; version <= 3; ++version) {
        SCOPED_TRACE(version);
        std::vector<std::pair<const char*, int>> faces = {{"brick_bmp", 0}, {"0", 4}};
        for (int i = 0; i < version; ++i) faces.push_back({"0", 8 + 4 * i});
        folder.write("house.dxf", squares(faces));
        pressF5();
        v.drawFrame();
        v.drawFrame();
        EXPECT_EQ(v.shown->model.report.faces, 2 + version);
        EXPECT_EQ(liveObjects(), shown);
    }

    // Failed: the model shown keeps its texture, and nothing was made for the attempt.
    std::filesystem::remove("house.dxf");
    const ShownModel* kept = v.shown;
    pressF5();
    ASSERT_EQ(v.shown, kept);
    for (int slot = 0; slot < v.shown->model.slotCount(); ++slot) {
        if (!v.shown->surfaceOf(slot).textured) continue;
        EXPECT_TRUE(glIsTexture(v.shown->surfaceOf(slot).texture)) << v.shown->model.layers[slot].fullName;
    }
    EXPECT_EQ(liveObjects(), shown);

    // Another file with two textured layers in its place: one texture more, no more than that.
    folder.write("other.dxf", squares({{"brick_bmp", 0}, {"tile_bmp", 4}}));
    ASSERT_TRUE(v.openModelFile("other.dxf"));
    v.drawFrame();
    LiveObjects other = shown;
    ++other.textures;
    EXPECT_EQ(liveObjects().textures, other.textures);

    viewer.reset();
    EXPECT_EQ(liveObjects(), empty) << "the viewer gone, so is everything it made";
}

// The PNG holds exactly the frame's pixels, overlay and all, the top row first.
TEST_F(ModelReloadGl, F12SavesThePictureTheFrameDrew) {
    Viewer& v = open(squares({{"brick_bmp", 0}, {"0", 4}}));
    keys[platform::VK_F12] = 1;
    v.drawFrame();
    const std::vector<unsigned char> frame = readBackBuffer(v.viewportWidth, v.viewportHeight);

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "house-1.png")) << image.message;
    EXPECT_EQ(static_cast<int>(image.width), v.viewportWidth);
    EXPECT_EQ(static_cast<int>(image.height), v.viewportHeight);
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> saved(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, saved.data(), 0, nullptr)) << image.message;
    ASSERT_EQ(saved.size(), frame.size());
    const size_t stride = static_cast<size_t>(v.viewportWidth) * 3;
    size_t differing = 0;
    for (int y = 0; y < v.viewportHeight; ++y)
        if (std::memcmp(&saved[stride * static_cast<size_t>(y)],
                        &frame[stride * static_cast<size_t>(v.viewportHeight - 1 - y)], stride) != 0)
            ++differing;
    EXPECT_EQ(differing, 0u) << "rows of the PNG unlike the frame's";
    size_t lit = 0;
    for (unsigned char c : frame) lit += c > 40 ? 1 : 0;
    EXPECT_GT(lit, frame.size() / 20) << "the model is in the picture";
}

}  // namespace
