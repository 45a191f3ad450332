// What the frame draws over the scene besides the frame rate: the cursor cross and the help
// panel shown while H is held.
#include <GL/gl.h>

#include "render/shown_model.h"
#include "render/bitmap_font.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/settings.h"

namespace {

struct HelpLine {
    int column;
    int row;
    int set;
    const char* english;
    const char* slovak;
};

constexpr int CREDIT_LINE = 1;
constexpr HelpLine HELP_LINES[] = {
    {15, 3, 0, "Program: Plexara", "Program: Plexara"},
    {8, 4, 0, "Programmer: Plexara contributors - https://plexara.example.org",
     "Naprogramoval: Plexara contributors - https://plexara.example.org"},
    {10, 5, 0, "Controls:", "Pouzivane klavesy:"},
    {15, 6, 1, "P - on/off wire frame", "P - zapne/vypne zobrazovanie ciar"},
    {15, 7, 1, "L - on/off lighting", "L - zapne/vypne scetlo"},
    {15, 8, 1, "N - on/off showing normal vector",
     "N - zapne/vypne zobrazovanie normalovych vektorov"},
    {15, 9, 1, "R - reset camera", "R - reset kamery"},
    {15, 10, 1, "H - help", "H - help"},
};

}  // namespace

void Viewer::drawCursor() {
    // The frame's perspective would clip a cross at depth 0, so draw it in window pixels and
    // over the scene, then hand the frame its projection and depth test back.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, Settings.width, 0, Settings.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (rules.overlay) drawCursorOutline();
    glBegin(GL_LINES);
    glVertex2i(cursorX + 6, cursorY);
    glVertex2i(cursorX - 4, cursorY);
    glVertex2i(cursorX + 1, cursorY + 5);
    glVertex2i(cursorX + 1, cursorY - 5);
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (depthTest) glEnable(GL_DEPTH_TEST);
}

// Over a light model a white cross would vanish: a black one under it at each neighbouring
// pixel rings it. Leaves the current colour white.
void Viewer::drawCursorOutline() {
    glColor3f(0, 0, 0);
    glBegin(GL_LINES);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int x = cursorX + dx;
            const int y = cursorY + dy;
            glVertex2i(x + 6, y);
            glVertex2i(x - 4, y);
            glVertex2i(x + 1, y + 5);
            glVertex2i(x + 1, y - 5);
        }
    }
    glEnd();
    glColor3f(1, 1, 1);
}

void Viewer::drawHelp() {
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.7f);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2i(80, 400);
    glVertex2i(800, 400);
    glVertex2i(800, 555);
    glVertex2i(80, 555);
    glEnd();

    // Text is added to the darkened band, not blended into it.
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);

    int index = 0;
    for (const HelpLine& line : HELP_LINES) {
        if (index == CREDIT_LINE) glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
        font->print(line.column, line.row, useEnglish ? line.english : line.slovak, line.set);
        if (index == CREDIT_LINE) glColor3f(1, 1, 1);
        ++index;
    }
}
