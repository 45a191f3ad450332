// The help panel of an opened model (H held): every key it reads, with the state of each
// switch, over the picture.
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "camera/navigator.h"
#include "model/dxf_model.h"
#include "render/bitmap_font.h"
#include "render/viewer.h"
#include "state/flags.h"

namespace {

constexpr int FIRST_ROW = 2;
constexpr int KEY_COLUMN = 3;
constexpr int TEXT_COLUMN = 19;
constexpr int STATE_COLUMN = 60;  // text stops short of it: 40 characters

struct HelpRow {
    const char* keys;
    const char* what;
    std::string state;
};

const char* onOff(bool on) { return on ? "on" : "off"; }

std::string speedState(float speed) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3g/s", static_cast<double>(speed));
    return text;
}

}  // namespace

void Viewer::drawOpenedHelp() {
    const HelpRow rows[] = {
        {"", "Plexara - Plexara contributors - https://plexara.example.org", ""},
        {"M", "mode: fly, orbit, walk", navigationModeName(navigator.mode)},
        {"mouse", "turns (fly, walk); in orbit a drag turns", ""},
        {"", "about the point under the pointer, a", ""},
        {"", "right or Shift+drag pans", ""},
        {"Up/W Down/S", "forward, back (or the mouse buttons)", ""},
        {"A D", "sideways", ""},
        {"E Q", "up, down (fly)", ""},
        {"arrows PgUp/Dn", "turn, tilt (orbit: about the point)", ""},
        {"Shift", "slower", ""},
        {"wheel", "speed (fly); zoom to the pointer (orbit)", speedState(camera->speed)},
        {"Space", "let the pointer go, take it back",
         navigator.pointerFree() ? "free" : "held"},
        {"R", "start view", ""},
        {"T F G O", "top, front, side, isometric view", ""},
        {"Z", "the whole model in view", ""},
        {"Y", "up axis Z or Y", upAxis == UpAxis::z ? "Z" : "Y"},
        {"L", "lighting", onOff(lighting)},
        {"P", "wire-frame", onOff(wireframe)},
        {"N", "face normals", onOff(showNormals)},
        {"X", "crease edges", onOff(creaseEdges)},
        {"Tab", "layers: 1-0 or a click, Home, End, , .", layerPanelShown ? "shown" : "hidden"},
        {"I", "what is under the cross", ""},
        {"Shift+I", "twice: the distance between", measureStarted ? "first point set" : ""},
        {"V", "the notes again", ""},
        {"F5", "read the file again", ""},
        {"F12", "save the picture", ""},
        {"F1", "full-screen or window", fullscreen ? "full-screen" : "window"},
        {"H", "this help", ""},
        {"Escape", "quit", ""},
    };
    constexpr int count = sizeof rows / sizeof rows[0];

    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.75f);
    glLoadIdentity();
    const int top = 600 - 16 * (FIRST_ROW - 1) + 4;
    const int bottom = 584 - 16 * (FIRST_ROW + count - 1) - 4;
    glBegin(GL_QUADS);
    glVertex2i(20, bottom);
    glVertex2i(780, bottom);
    glVertex2i(780, top < 600 ? top : 600);
    glVertex2i(20, top < 600 ? top : 600);
    glEnd();
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);

    for (int i = 0; i < count; ++i) {
        const int row = FIRST_ROW + i;
        if (i == 0) glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
        font->print(KEY_COLUMN, row, rows[i].keys, 0);
        font->print(i == 0 ? KEY_COLUMN : TEXT_COLUMN, row, rows[i].what, 0);
        if (!rows[i].state.empty()) {
            glColor4f(1.0f, 0.85f, 0.4f, 1.0f);
            font->print(STATE_COLUMN, row, rows[i].state.c_str(), 0);
        }
        glColor4f(1, 1, 1, 1);
    }
}
