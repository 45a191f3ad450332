// An opened model read on a thread of its own, and the viewer's wait for it.
#include "render/model_reading.h"

#include <GL/gl.h>

#include <new>

#include "camera/camera.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "render/overlay_messages.h"
#include "render/shown_model.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"

ModelReading::ModelReading(const OpenRequest& request)
    : stamp(platform::fileStamp(request.path.c_str())), asked(request) {
    asked.withTexturePass = false;  // the drawing is made on the GL context's thread
    asked.progress = &progress;
    if (!thread.start() || !thread.give(read, this)) read(this);
}

ModelReading::~ModelReading() {
    if (thread.running()) {
        stop();
        thread.wait();
    }
    delete model;
}

void ModelReading::read(void* self) {
    auto* reading = static_cast<ModelReading*>(self);
    reading->model = new (std::nothrow) ShownModel(reading->asked);
}

bool ModelReading::done() { return !thread.running() || thread.idle(); }

bool ModelReading::waitFor(int milliseconds) { return !thread.running() || thread.waitFor(milliseconds); }

ShownModel* ModelReading::take() {
    if (thread.running()) thread.wait();
    ShownModel* taken = model;
    model = nullptr;
    if (taken && stopped()) {
        delete taken;
        return nullptr;
    }
    return taken;
}

ModelReading* startModelReading(const std::string& path, const std::string& dataFolder) {
    OpenRequest request;
    request.path = path;
    request.dataFolder = dataFolder;
    return new (std::nothrow) ModelReading(request);
}

namespace {

// A read quicker than this shows nothing of its own, and takes no messages before its end.
constexpr double PROGRESS_AFTER = 0.5;
constexpr double PROGRESS_EVERY = 0.1;  // the line is drawn anew this often
constexpr int LOOK_EVERY_MS = 10;

// The window's messages while the reading runs, as the main loop would take them; Escape or a
// quit stops it, and the quit is posted again for the loop that ends on it.
void takeReadingMessages(ModelReading& reading) {
    platform::Message message = {};
    // A tap's press and release may both be waiting: the press counts, though the key is up.
    bool escapePressed = false;
    while (platform::peekMessage(message)) {
        if (message.message == platform::WM_QUIT) {
            reading.stop();
            platform::postQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        escapePressed = escapePressed ||
                        (message.message == platform::WM_KEYDOWN && message.wParam == platform::VK_ESCAPE);
        platform::translateMessage(message);
        platform::dispatchMessage(message);
    }
    if (escapePressed || keys[platform::VK_ESCAPE]) {
        // Taken: it stopped the reading, it does not end the program after it as well.
        keys[platform::VK_ESCAPE] = 0;
        reading.stop();
    }
}

}  // namespace

ShownModel* Viewer::awaitModel(ModelReading& reading) {
    double drawnAt = -PROGRESS_EVERY;
    while (!reading.done() && !reading.stopped()) {
        const double now = reading.seconds();
        if (now >= PROGRESS_AFTER) {
            takeReadingMessages(reading);
            if (!sceneError && now - drawnAt >= PROGRESS_EVERY && !reading.stopped()) {
                drawReadingFrame(reading);
                platform::swapBuffers(platform::getDC(platform::programWindow()));
                drawnAt = now;
            }
        }
        reading.waitFor(LOOK_EVERY_MS);
    }
    ShownModel* fresh = reading.take();
    if (fresh) fresh->makeOpenedDrawing(reading.request());
    // The reading was not a frame's time: the next frame measures from here.
    timer.restart();
    return fresh;
}

// The model shown as it was last drawn (none at the start), and over it the overlay's lines
// with the reading's last.
void Viewer::drawReadingFrame(const ModelReading& reading) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (shown) {
        setPerspective();
        camera->apply();
        if (lighting) glEnable(GL_LIGHTING);
        placeLights();
        placeModel();
        if (wireframe)
            shown->drawWire();
        else
            shown->draw();
        glDisable(GL_LIGHTING);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glLoadIdentity();
    }
    OverlayMessages lines = messages;
    const int64_t faces = reading.faces();
    lines.show("Reading " + fileNameOf(reading.request().path) + " - " + groupedCount(static_cast<long>(faces)) +
                   (faces == 1 ? " face" : " faces") + " so far (Esc stops)",
               1.0f, "reading");
    font->begin2D();
    lines.draw(*font);
    font->end2D();
}
