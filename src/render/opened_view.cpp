// An opened model's view: the camera framed on its box, its pace from its size, the light that
// shows its shape, and the overlay lines that say what it holds.
#include <GL/gl.h>

#include <algorithm>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "camera/model_units.h"
#include "model/dxf_model.h"
#include "render/bitmap_font.h"
#include "render/viewer.h"

namespace {

constexpr float OPENING_SECONDS = 8.0f;
constexpr float NOTE_SECONDS = 10.0f;
constexpr float SPEED_SECONDS = 2.0f;
constexpr size_t NOTE_LINES = 8;  // more notes than this are counted in one last line

std::string counted(int64_t count, const char* one, const char* many) {
    return groupedCount(count) + " " + (count == 1 ? one : many);
}

// The layers that show something: faces, lines or texts.
long layersDrawn(const DxfModel& model) {
    std::vector<bool> drawn(model.layers.size(), false);
    for (size_t slot = 0; slot < model.layers.size(); ++slot)
        drawn[slot] = model.layers[slot].faceCount > 0 || !model.layers[slot].segments.empty();
    for (const ModelText& text : model.texts.texts) drawn[static_cast<size_t>(text.slot)] = true;
    return static_cast<long>(std::count(drawn.begin(), drawn.end(), true));
}

// Three significant digits, without an exponent: "2,000", "12.3", "0.0234".
std::string speedText(float speed) {
    if (!(speed > 0) || !std::isfinite(speed)) return "0";
    const int magnitude = static_cast<int>(std::floor(std::log10(speed)));
    if (magnitude >= 2) return groupedCount(std::lround(speed));
    const int decimals = magnitude < -9 ? 11 : 2 - magnitude;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(speed));
    return text;
}

}  // namespace

void Viewer::startOpenedModel() {
    speedSteps = 0;
    frameModel();
    buildRayTree();
    creases.clear();
    navigator.setMode(navigator.mode, *camera, sceneFor(navigator.mode));
    lighting = true;
    lightModel();
    announceModel();
    showModelTexts();
    // The time spent reading the model is not a frame's: the first frame measures from here.
    timer.restart();
}

void Viewer::showModelTexts() {
    if (!modelTexts.build(model->texts, font->glyphTexture))
        messages.show(model->report.fileName + ": its texts cannot be drawn", NOTE_SECONDS);
}

void Viewer::frameModel() {
    const ModelReport& report = model->report;
    modelBox = viewBoxOf(report.hasBounds, report.boundsMin, report.boundsMax, upAxis);
    // The model is drawn moved so that its centre lies at the world's origin: the camera's
    // single-precision position then moves in fine steps however far out the drawing lies
    // (survey coordinates run to millions). Z up, world (x, y, z) is the model's (x, -z, y).
    // The faces are kept relative to the report's origin, so the two are added in double.
    origin[0] = report.origin[0] + modelBox.centre[0];
    origin[1] = report.origin[1] + (upAxis == UpAxis::z ? -modelBox.centre[2] : modelBox.centre[1]);
    origin[2] = report.origin[2] + (upAxis == UpAxis::z ? modelBox.centre[1] : modelBox.centre[2]);
    for (double& c : modelBox.centre) c = 0;
    camera->home = framedPose(modelBox, aspect());
    camera->reset();
    camera->speed = wheelSpeed(modelBox, speedSteps);
    metre = unitsPerMetre(report.insUnits, diagonalOf(modelBox));
    framed = true;
}

void Viewer::remeasureModel() {
    const ModelReport& report = model->report;
    modelBox = viewBoxOf(report.hasBounds, report.boundsMin, report.boundsMax, upAxis);
    double shift[3];
    storedOrigin(shift);
    double originInWorld[3] = {shift[0], shift[2], -shift[1]};
    if (upAxis == UpAxis::y) std::copy(shift, shift + 3, originInWorld);
    for (int k = 0; k < 3; ++k) modelBox.centre[k] -= originInWorld[k];
    camera->home = framedPose(modelBox, aspect());
    camera->speed = wheelSpeed(modelBox, speedSteps);
    metre = unitsPerMetre(report.insUnits, diagonalOf(modelBox));
    buildRayTree();
    creases.clear();
}

// A size change frames the model for the new shape; a camera the user moved stays where it is.
void Viewer::reframe() {
    const bool atHome = camera->atHome();
    camera->home = framedPose(modelBox, aspect());
    if (atHome) camera->reset();
}

void Viewer::changeSpeed(int notches) {
    speedSteps = clampWheelSteps(static_cast<long>(speedSteps) + notches);
    camera->speed = wheelSpeed(modelBox, speedSteps);
    messages.show("Speed: " + speedText(camera->speed) + " units per second", SPEED_SECONDS, "speed");
}

std::string Viewer::summary() const {
    const ModelReport& report = model->report;
    // Lines and texts are named only where there are some, so that a model of faces reads as it did.
    const long texts = static_cast<long>(model->texts.texts.size());
    return report.fileName + " - " + counted(report.faces, "face", "faces") + ", " +
           (report.segments > 0 ? counted(report.segments, "line", "lines") + ", " : "") +
           (texts > 0 ? counted(texts, "text", "texts") + ", " : "") + counted(layersDrawn(*model), "layer", "layers");
}

void Viewer::announceModel() {
    const ModelReport& report = model->report;
    messages.clear();
    if (!report.error.empty()) {
        messages.show(report.error, NOTE_SECONDS);
        return;
    }
    messages.show(summary() + " - H: help", OPENING_SECONDS);
    const size_t shown = report.notes.size() > NOTE_LINES ? NOTE_LINES - 1 : report.notes.size();
    for (size_t i = 0; i < shown; ++i) messages.show(report.notes[i], NOTE_SECONDS);
    if (shown < report.notes.size())
        messages.show("... and " + counted(static_cast<int64_t>(report.notes.size() - shown), "more note", "more notes"),
                      NOTE_SECONDS);
}
