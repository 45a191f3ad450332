// The heads-up display on a real context: the cursor cross, the help panel's band, lines,
// sets, colours and languages, and the state the overlay leaves for the next frame.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "font_sheet.h"
#include "gl_fixture.h"
#include "render/bitmap_font.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/settings.h"
#include "test_scene_folder.h"
#include "test_temp_folder.h"

namespace {

bool writeWhiteSheet(const std::string& path) {
    return writeBmp24(path, 16 * SHEET_CELL, 16 * SHEET_CELL,
                      filled(16 * SHEET_CELL, 16 * SHEET_CELL, {255, 255, 255}));
}

// A Viewer built in a folder of its own, with the glyph sheet the test asks for.
class HudTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        folder = std::make_unique<TempFolder>();
        ASSERT_TRUE(std::filesystem::create_directory("data"));
        savedSettings = Settings;
        savedEnglish = useEnglish;
    }
    void TearDown() override {
        viewer.reset();
        for (int key : {KEY_H, KEY_L, VK_CONTROL}) keys[key] = 0;
        Settings = savedSettings;
        useEnglish = savedEnglish;
        folder.reset();
        GlTest::TearDown();
    }
    void makeViewer(bool whiteSheet) {
        ASSERT_TRUE(whiteSheet ? writeWhiteSheet("data/font.bmp") : writeIdentitySheet("data/font.bmp"));
        std::ofstream("data/1.dxf", std::ios::binary) << oneFaceModel();
        sceneError = false;
        viewer = std::make_unique<Viewer>();
        ASSERT_FALSE(sceneError);
        ASSERT_NE(viewer->font, nullptr);
    }
    // The frame's 3D state: perspective projection, depth test on, texturing on, white.
    static void framePerspective() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, 800.0 / 600.0, 0.09, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
    }
    // The overlay section as the frame runs it, with the help panel.
    void overlayWithHelp() {
        glDisable(GL_TEXTURE_2D);
        viewer->drawCursor();
        glEnable(GL_TEXTURE_2D);
        viewer->font->begin2D();
        viewer->drawHelp();
        viewer->font->end2D();
    }

    std::unique_ptr<Viewer> viewer;
    std::unique_ptr<TempFolder> folder;
    StartupSettings savedSettings;
    int savedEnglish = 1;
};

struct Line {
    int column, row, set;
    std::string english, slovak;
};
const std::string CREDIT = "Plexara contributors - https://plexara.example.org";
const Line HELP[] = {
    {15, 3, 0, "Program: Plexara", "Program: Plexara"},
    {8, 4, 0, "Programmer: " + CREDIT, "Naprogramoval: " + CREDIT},
    {10, 5, 0, "Controls:", "Pouzivane klavesy:"},
    {15, 6, 1, "P - on/off wire frame", "P - zapne/vypne zobrazovanie ciar"},
    {15, 7, 1, "L - on/off lighting", "L - zapne/vypne scetlo"},
    {15, 8, 1, "N - on/off showing normal vector",
     "N - zapne/vypne zobrazovanie normalovych vektorov"},
    {15, 9, 1, "R - reset camera", "R - reset kamery"},
    {15, 10, 1, "H - help", "H - help"},
};

TEST_F(HudTest, HelpLinesInTheirCellsSetsColoursAndLanguage) {
    makeViewer(false);
    for (int english : {1, 0}) {
        SCOPED_TRACE(english ? "English" : "Slovak");
        useEnglish = english;
        glClearColor(0, 0, 0, 0);  // a black scene stays black under the band
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        framePerspective();
        viewer->cursorX = -100;  // keep the cross off the text
        overlayWithHelp();
        for (const Line& line : HELP) {
            const std::string& text = english ? line.english : line.slovak;
            SCOPED_TRACE(text);
            for (size_t k = 0; k < text.size(); ++k) {
                const int x = 11 * (line.column + static_cast<int>(k)) + 7;
                if (x >= 800) break;
                const int glyph = static_cast<unsigned char>(text[k]) - 32 + 128 * line.set;
                const std::vector<int> pixel = pixelAt(x, 584 - 16 * line.row + 7);
                if (line.row == 4) {  // the credit line is tinted (0.9, 0.9, 1.0)
                    EXPECT_NEAR(pixel[0], glyph * 0.9, 1.0) << "character " << k;
                    EXPECT_NEAR(pixel[1], 115, 1.0) << "character " << k;
                } else {
                    EXPECT_EQ(pixel[0], glyph) << "character " << k;
                    EXPECT_EQ(pixel[1], 128) << "character " << k;
                }
            }
            // Nothing past the end of the line.
            const int after = 11 * (line.column + static_cast<int>(text.size())) + 7;
            if (after < 800) {
                EXPECT_EQ(glyphAt(after, 584 - 16 * line.row + 7), -1);
            }
        }
    }
}

TEST_F(HudTest, BandDarkensTheSceneButNotTheText) {
    makeViewer(true);
    glClearColor(0.4f, 0.8f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<int> scene = pixelAt(400, 300);
    framePerspective();
    viewer->cursorX = -100;
    overlayWithHelp();
    const std::vector<int> band = pixelAt(700, 405);  // below the text rows
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(band[c], scene[c] * 0.3, 1.5) << "channel " << c;
    EXPECT_EQ(pixelAt(79, 405), scene) << "left of the band";
    EXPECT_EQ(pixelAt(400, 556), scene) << "above the band";
    EXPECT_EQ(pixelAt(400, 399), scene) << "below the band";
    EXPECT_EQ(pixelAt(11 * 15 + 7, 584 - 48 + 7), (std::vector<int>{255, 255, 255}))
        << "white text on the band";
    const std::vector<int> credit = pixelAt(11 * 8 + 7, 584 - 64 + 7);
    EXPECT_NEAR(credit[0], 0.9 * 255 + 0.1 * band[0], 1.5);
    EXPECT_EQ(credit[2], 255);
}

TEST_F(HudTest, CursorCrossAtThePointerInSettingsSpaceOverTheScene) {
    makeViewer(true);
    struct Case {
        int settingsWidth, settingsHeight, cursorX, cursorY;
    };
    const Case cases[] = {{800, 600, 100, 50}, {800, 600, 700, 500}, {400, 300, 200, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.settingsWidth << "x" << c.settingsHeight << " at "
                                        << c.cursorX << "," << c.cursorY);
        Settings.width = c.settingsWidth;
        Settings.height = c.settingsHeight;
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        framePerspective();
        // A grey face right in front of the eye, nearer than anything the cross could have.
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.5f, 0.5f, 0.5f);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, -0.1f);
        glVertex3f(1, -1, -0.1f);
        glVertex3f(1, 1, -0.1f);
        glVertex3f(-1, 1, -0.1f);
        glEnd();
        glColor4f(1, 1, 1, 1);
        GLfloat perspective[16];
        glGetFloatv(GL_PROJECTION_MATRIX, perspective);

        viewer->cursorX = c.cursorX;
        viewer->cursorY = c.cursorY;
        viewer->drawCursor();

        // The white pixels' extent, in units of the settings' space.
        std::vector<unsigned char> rgb(WIDTH * HEIGHT * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN, white = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                if (rgb[(static_cast<size_t>(y) * WIDTH + x) * 3] != 255) continue;
                ++white;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        const double scale = static_cast<double>(WIDTH) / c.settingsWidth;
        ASSERT_GT(white, 0) << "the cross is hidden";
        EXPECT_NEAR(minX, (c.cursorX - 4) * scale, 1.5 * scale);
        EXPECT_NEAR(maxX, (c.cursorX + 6) * scale, 1.5 * scale);
        EXPECT_NEAR(minY, (c.cursorY - 5) * scale, 1.5 * scale);
        EXPECT_NEAR(maxY, (c.cursorY + 5) * scale, 1.5 * scale);
        EXPECT_LE(white, 22 * scale * scale) << "two thin lines, nothing more";

        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "depth test back on";
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projection[i], perspective[i]);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

TEST_F(HudTest, OverlayLeavesTheFramesEndState) {
    makeViewer(true);
    framePerspective();
    GLfloat perspective[16];
    glGetFloatv(GL_PROJECTION_MATRIX, perspective);
    viewer->cursorX = 400;
    viewer->cursorY = 300;
    overlayWithHelp();

    expectFrameEndState();
    GLfloat matrix[16];
    GLint value = 0;
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(matrix[i], perspective[i]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
    EXPECT_EQ(value, 1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Whole frames with H held: the panel, the frame rate top left, Ctrl+L taking effect in the
// same frame, and the state every frame ends in.
TEST_F(HudTest, FramesWithHelpHeldEndInTheFramesState) {
    makeViewer(true);
    struct Case {
        const char* label;
        bool ctrlL;
        bool slovakShown;
    };
    const Case cases[] = {{"H", false, false}, {"H with Ctrl+L", true, true}};
    useEnglish = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        keys[KEY_H] = 1;
        keys[VK_CONTROL] = c.ctrlL;
        keys[KEY_L] = c.ctrlL;
        viewer->drawFrame();

        EXPECT_EQ(useEnglish, c.slovakShown ? 0 : 1);
        EXPECT_FALSE(viewer->lighting) << "Ctrl+L is not the lighting switch";
        EXPECT_EQ(keys[KEY_H], 1) << "H is never cleared";
        EXPECT_EQ(pixelAt(11 * 15 + 7, 584 - 48 + 7), (std::vector<int>{255, 255, 255}))
            << "\"Program: Plexara\" on the band";
        // Column 55 of row 8 lies past the English line's end and inside the Slovak one.
        const int tail = pixelAt(11 * 55 + 7, 584 - 128 + 7)[0];
        if (c.slovakShown) {
            EXPECT_EQ(tail, 255);
        } else {
            EXPECT_LT(tail, 200);
        }
        EXPECT_EQ(pixelAt(7, 584 + 7), (std::vector<int>{255, 255, 255})) << "frame rate at (0, 0)";

        expectFrameEndState();
        GLfloat matrix[16];
        glGetFloatv(GL_PROJECTION_MATRIX, matrix);
        EXPECT_FLOAT_EQ(matrix[11], -1.0f) << "the perspective projection";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
