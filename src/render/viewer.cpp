// The viewer: construction of its parts, the fixed GL state, size changes and the perspective
// projection.
#include "render/viewer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <new>

#include "camera/camera.h"
#include "model/dxf_model.h"
#include "render/model_reading.h"
#include "render/shown_model.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "state/flags.h"
#include "state/program_files.h"
#include "state/settings.h"

Viewer::Viewer() : Viewer(nullptr) {}

Viewer::Viewer(ModelReading* started) {
    // A part that cannot be allocated fails the scene like one that cannot be loaded; the
    // others are still made so that the destructor sees the usual, complete object.
    font = new (std::nothrow) BitmapFont(dataFile("font.bmp").c_str(), sceneError);
    if (!font) sceneError = true;
    camera = new (std::nothrow) Camera;
    if (!camera) sceneError = true;
    platform::FileStamp stamp;
    if (modelOpened()) {
        std::unique_ptr<ModelReading> reading(started ? started : startModelReading(Files.openedModel, Files.dataFolder));
        if (!sceneError) initGL();  // what the reading's progress is drawn with
        if (reading) stamp = reading->stamp;
        show(reading ? awaitModel(*reading) : nullptr);
        readingStopped = reading && reading->stopped();
    } else {
        show(newShownModel());
    }
    if (!shown) {
        if (!readingStopped) sceneError = true;
        return;
    }
    if (!sceneError) initGL();
    if (!sceneError && model->opened) {
        startOpenedModel();
        watchFrom(stamp);
    }
}

Viewer::~Viewer() {
    rayTreeStop = true;     // a tree no frame will ask for is not finished first
    rayTreeBuilder.stop();  // it reads the model's faces
    delete font;
    delete camera;
    delete shown;
    platform::showCursor(true);
}

void Viewer::show(ShownModel* fresh) {
    rayTreeStop = true;
    rayTreeBuilder.wait();  // it reads the faces of the model that goes
    rayTreeStop = false;
    delete shown;
    shown = fresh;
    model = fresh ? &fresh->model : nullptr;
    if (fresh) rules = viewRulesFor(fresh->model);
}

void Viewer::initGL() {
    // An opened model's full screen is the desktop's size, which its window tells.
    if (fullscreen && !modelOpened()) {
        resize(Settings.width, Settings.height);
    } else {
        platform::Rect client = {0, 0, 0, 0};
        platform::getClientRect(platform::programWindow(), client);
        resize(client.right - client.left, client.bottom - client.top);
    }

    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat direction[] = {0.0f, 0.0f, 1.0f, 0.0f};  // model-view is the identity here
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);  // lighting itself is switched per frame

    glColor3f(1.0f, 1.0f, 1.0f);
}

void Viewer::resize(int width, int height) {
    viewportWidth = width;
    viewportHeight = height;
    glViewport(0, 0, width, height == 0 ? 1 : height);
    // The 2D projection spans the configured size whatever the window's size.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, Settings.width, 0.0, Settings.height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (framed) reframe();
}

void Viewer::setPerspective() {
    glEnable(GL_DEPTH_TEST);
    loadProjection();
    glLoadIdentity();
}

void Viewer::loadProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (framed) {
        const DepthRange range =
            depthRange(modelBox, camera->position, camera->direction, aspect());
        gluPerspective(FIELD_OF_VIEW, aspect(), range.nearPlane, range.farPlane);
    } else {
        gluPerspective(45.0, aspect(), 0.09f, 100.0);
    }
    glMatrixMode(GL_MODELVIEW);
}

float Viewer::aspect() const {
    // A zero height divides by 1, as the viewport does.
    return static_cast<float>(viewportWidth) /
           static_cast<float>(viewportHeight < 1 ? 1 : viewportHeight);
}
