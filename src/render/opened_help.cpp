// The help panel of an opened model (H held): every key it reads, with the state of each
// switch, over the picture, in English or Slovak as Ctrl+L sets for every help text.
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
    const char* english;
    const char* slovak;
    std::string state;
};

// Slovak written without diacritics, as the scene's Slovak help is: the font's cells hold ASCII.
const char* said(const char* english, const char* slovak) { return useEnglish ? english : slovak; }

const char* onOff(bool on) { return on ? said("on", "zap") : said("off", "vyp"); }

std::string speedState(float speed) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3g/s", static_cast<double>(speed));
    return text;
}

}  // namespace

void Viewer::drawOpenedHelp() {
    const HelpRow rows[] = {
        {"", "Plexara - Plexara contributors - https://plexara.example.org",
         "Plexara - Plexara contributors - https://plexara.example.org", ""},
        {"M", "mode: fly, orbit, walk", "rezim: let, obeh, chodza", navigationModeName(navigator.mode)},
        {"mouse", "turns (fly, walk); in orbit a drag turns", "otaca (let, chodza); pri obehu tahanie", ""},
        {"", "about the point under the pointer, a", "otaca okolo bodu pod ukazovatelom,", ""},
        {"", "right or Shift+drag pans", "prave tlacidlo, Shift+tahanie posuva", ""},
        {"Up/W Down/S", "forward, back (or the mouse buttons)", "dopredu, dozadu (alebo tlacidla mysi)", ""},
        {"A D", "sideways", "do strany", ""},
        {"E Q", "up, down (fly)", "hore, dole (let)", ""},
        {"arrows PgUp/Dn", "turn, tilt (orbit: about the point)", "otocenie, naklon (obeh: okolo bodu)", ""},
        {"Shift", "slower", "pomalsie", ""},
        {"wheel", "speed (fly); zoom to the pointer (orbit)", "rychlost (let); priblizenie (obeh)",
         speedState(camera->speed)},
        {"Space", "let the pointer go, take it back", "uvolni ukazovatel, vezme ho spat",
         navigator.pointerFree() ? said("free", "volny") : said("held", "drzany")},
        {"R", "start view", "pociatocny pohlad", ""},
        {"T F G O", "top, front, side, isometric view", "pohlad zhora, spredu, zboku, izometricky", ""},
        {"Z", "the whole model in view", "cely model v pohlade", ""},
        {"Y", "up axis Z or Y", "zvisla os Z alebo Y", upAxis == UpAxis::z ? "Z" : "Y"},
        {"L", "lighting", "osvetlenie", onOff(lighting)},
        {"P", "wire-frame", "drotovy model", onOff(wireframe)},
        {"N", "face normals", "normaly ploch", onOff(showNormals)},
        {"X", "crease edges", "hrany zlomov", onOff(creaseEdges)},
        {"Tab", "layers: 1-0 or a click, Home, End, , .", "vrstvy: 1-0 alebo klik, Home, End, , .",
         layerPanelShown ? said("shown", "zobrazene") : said("hidden", "skryte")},
        {"I", "what is under the cross", "co je pod krizikom", ""},
        {"Shift+I", "twice: the distance between", "dvakrat: vzdialenost medzi bodmi",
         measureStarted ? said("first point set", "prvy bod dany") : ""},
        {"V", "the notes again", "poznamky znova", ""},
        {"F5", "read the file again", "znova nacita subor", ""},
        {"F12", "save the picture", "ulozi obrazok", ""},
        {"F1", "full-screen or window", "cela obrazovka alebo okno",
         fullscreen ? said("full-screen", "cela obrazovka") : said("window", "okno")},
        {"Ctrl+L", "help in English or Slovak", "pomocnik po anglicky alebo slovensky",
         useEnglish ? "English" : "slovensky"},
        {"H", "this help", "tento pomocnik", ""},
        {"Escape", "quit", "koniec", ""},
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
        font->print(i == 0 ? KEY_COLUMN : TEXT_COLUMN, row, said(rows[i].english, rows[i].slovak), 0);
        if (!rows[i].state.empty()) {
            glColor4f(1.0f, 0.85f, 0.4f, 1.0f);
            font->print(STATE_COLUMN, row, rows[i].state.c_str(), 0);
        }
        glColor4f(1, 1, 1, 1);
    }
}
