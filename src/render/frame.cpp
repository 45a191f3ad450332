// One frame: an opened model's changes, projection, pointer, camera, toggles, light, model,
// normals, the overlay, and F12's picture of it all.
#include <GL/gl.h>

#include "camera/camera.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "render/fps_text.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/settings.h"

void Viewer::drawFrame() {
    // An opened model read again is drawn in this very frame.
    if (rules.followsFile) takeModelChanges();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setPerspective();
    glLoadIdentity();

    // Read before the camera re-centres the pointer; an unreadable pointer keeps the last one.
    platform::Point pointer = {cursorPoint.x, cursorPoint.y};
    platform::getCursorPos(pointer);
    cursorPoint.x = pointer.x;
    cursorPoint.y = pointer.y;
    cursorX = pointer.x;
    cursorY = Settings.height - pointer.y - 1;

    // The scene has no use for the wheel; what it turned is dropped all the same.
    const int notches = takeWheelNotches();
    if (rules.navigates)
        navigate(notches);
    else
        camera->control(fps);
    // An opened model's depth range follows the eye, so it is taken where the eye now is.
    if (rules.depthFollowsEye) loadProjection();
    // Picked where the eye now is, as the frame shows it.
    if (rules.navigates) takePickKeys();

    if (keys[KEY_L]) {
        if (keys[VK_CONTROL])
            useEnglish = !useEnglish;
        else
            lighting = !lighting;
        keys[KEY_L] = 0;
    }
    if (lighting) glEnable(GL_LIGHTING);
    if (keys[KEY_P]) {
        wireframe = !wireframe;
        keys[KEY_P] = 0;
    }
    if (keys[KEY_N]) {
        showNormals = !showNormals;
        keys[KEY_N] = 0;
    }

    placeLights();

    placeModel();
    if (rules.navigates) {
        const Vec3 &p = camera->position, &d = camera->direction, &u = camera->up;
        const float pose[9] = {p.x, p.y, p.z, d.x, d.y, d.z, u.x, u.y, u.z};
        shown->limitFaces(frameBudget.next(pose, 1.0 / fps));
    }
    if (wireframe)
        shown->drawWire();
    else
        shown->draw();
    if (rules.navigates && creaseEdges) {
        if (!creases.built()) creases.build(model->layers);
        creases.draw(model->layerShown.data(), model->layerShown.size());
    }
    glDisable(GL_LIGHTING);
    if (rules.texts) modelTexts.draw(model->layerShown.data(), model->layerShown.size());
    if (showNormals) shown->drawNormals();
    if (rules.navigates) drawPickMarks();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();

    glDisable(GL_TEXTURE_2D);
    drawCursor();
    glEnable(GL_TEXTURE_2D);

    font->begin2D();
    updateFrameRate(timer, fps, fpsWindowTime, fpsWindowFrames, fpsDisplayed, fpsText);
    if (rules.overlay) {
        font->printOutlined(0, 0, fpsText, 0);
        messages.advance(1.0f / fps);
        messages.draw(*font);
    } else {
        font->print(0, 0, fpsText, 0);
    }
    if (rules.layerPanel && layerPanelShown) drawLayerPanel();
    if (keys[KEY_H]) {
        if (rules.navigates)
            drawOpenedHelp();
        else
            drawHelp();
    }
    font->end2D();
    if (rules.screenshots && keys[VK_F12]) {
        keys[VK_F12] = 0;
        saveScreenshot();
    }
}

void Viewer::placeModel() {
    // The model's Z up becomes OpenGL's Y up; a model converted from a Y-up program is kept.
    if (upAxis == UpAxis::z || !framed) glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    if (!framed) return;
    // The faces are kept relative to the report's origin: only the small step from there to the
    // model's centre is left to the matrix, whose single precision keeps it exact.
    double shift[3];
    storedOrigin(shift);
    glTranslated(-shift[0], -shift[1], -shift[2]);
}
