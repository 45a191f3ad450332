// Picking and measuring in an opened model: I names what lies under the cross (under the pointer
// where the pointer is free): its entity, layer, handle, colour, the inserts that placed it and
// the point in the file's coordinates, shown until the next pick; Shift+I at two points gives
// the distance between them.
#include <cmath>
#include <cstdio>
#include <string>
#include <numbers>

#include "camera/camera.h"
#include "camera/world_rays.h"
#include "model/dxf_model.h"
#include "platform/platform.h"
#include "render/viewer.h"
#include "state/keys.h"

namespace {

constexpr float UNTIL_NEXT_PICK = INFINITY;
constexpr double PI = std::numbers::pi;
constexpr double LINE_PICK_PIXELS = 4;  // how far from the cross a line may pass and be picked

// The file's unit by its $INSUNITS code, for the coordinates shown; "" when the file does not say.
const char* unitName(int insunits) {
    static const char* const NAMES[] = {"",   "in", "ft", "mi", "mm", "cm", "m",  "km",
                                        "uin", "mil", "yd", "A",  "nm", "um", "dm", "dam",
                                        "hm",  "Gm",  "AU", "ly", "pc"};
    return insunits > 0 && insunits < static_cast<int>(sizeof NAMES / sizeof NAMES[0]) ? NAMES[insunits] : "";
}

std::string number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string pointText(const double (&point)[3], int insunits) {
    const std::string unit = unitName(insunits);
    return number(point[0]) + ", " + number(point[1]) + ", " + number(point[2]) + (unit.empty() ? "" : " " + unit);
}

std::string hexHandle(uint64_t handle) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle));
    return text;
}

}  // namespace

void Viewer::describeRecord(uint32_t record, Picked& picked) const {
    if (record >= model->entities.size()) return;
    const EntityRecord& entity = model->entities[record];
    if (entity.type < model->entityTypes.size()) picked.entity = model->entityTypes[entity.type];
    if (entity.hasHandle) picked.handle = hexHandle(entity.handle);
    picked.insertPath = model->insertPathText(entity.insertPath);
}

bool Viewer::pickAt(Picked& picked) const {
    // Under the cross: along the view while the pointer is held at the centre, else through
    // the pointer.
    const NavigationScene scene = navigationScene();
    Vec3 ray = camera->direction;
    normalize(ray);
    if (navigator.pointerFree()) {
        platform::Point pointer = {cursorPoint.x, cursorPoint.y};
        platform::getCursorPos(pointer);
        ray = pointerRay(*camera, scene, pointer.x, pointer.y);
    }
    WorldHit face, text;
    const bool faceFound = castWorld(scene, camera->position, ray, INFINITY, face);
    NavigationScene texts = scene;
    texts.faces = &textTree;
    const bool textFound = castWorld(texts, camera->position, ray, faceFound ? face.distance : INFINITY, text);
    const float surface = textFound ? text.distance : faceFound ? face.distance : INFINITY;

    // A line counts where it passes within a few pixels of the ray and no surface hides it; one
    // drawn on a face (its edge, a hatch line) is not hidden by it.
    SegmentRay lineRay = {};
    double origin[3], toward[3];
    localFromWorld(scene.frame, camera->position, origin);
    localFromWorld(scene.frame, ray, toward);
    for (int k = 0; k < 3; ++k) {
        lineRay.origin[k] = static_cast<float>(origin[k]);
        lineRay.direction[k] = static_cast<float>(toward[k]);
    }
    lineRay.maxDistance = surface * 1.001f;
    const double height = scene.viewportHeight > 0 ? scene.viewportHeight : 1;
    lineRay.slope = static_cast<float>(LINE_PICK_PIXELS * 2 * std::tan(FIELD_OF_VIEW / 2 * PI / 180) / height);
    SegmentHit line;
    if (lineTree.nearest(lineRay, line, scene.shown, scene.shownCount)) return pickedLine(line, picked);
    if (textFound) return pickedText(text, picked);
    if (faceFound) return pickedFace(face, picked);
    return false;
}

bool Viewer::pickedFace(const WorldHit& hit, Picked& picked) const {
    if (hit.slot >= model->layers.size()) return false;
    const Layer& layer = model->layers[hit.slot];
    picked = Picked();
    picked.layer = layer.fullName;
    modelFromWorld(modelFrame(), hit.point, picked.point);
    if (hit.index < layer.looks.size()) {
        const uint8_t* rgb = layer.looks[hit.index].rgb;
        for (int k = 0; k < 3; ++k) picked.rgb[k] = rgb[k];
    }
    describeRecord(hit.index < layer.records.size() ? layer.records[hit.index] : NO_RECORD, picked);
    return true;
}

bool Viewer::pickedText(const WorldHit& hit, Picked& picked) const {
    const ModelTexts& texts = model->texts;
    if (hit.index >= texts.texts.size() || hit.slot >= model->layers.size()) return false;
    const ModelText& text = texts.texts[hit.index];
    picked = Picked();
    picked.layer = model->layers[hit.slot].fullName;
    modelFromWorld(modelFrame(), hit.point, picked.point);
    if (text.glyphCount > 0 && text.firstGlyph < texts.glyphs.size()) {
        const uint8_t* rgb = texts.glyphs[text.firstGlyph].rgb;
        for (int k = 0; k < 3; ++k) picked.rgb[k] = rgb[k];
    }
    describeRecord(text.record, picked);
    return true;
}

bool Viewer::pickedLine(const SegmentHit& hit, Picked& picked) const {
    if (hit.slot >= model->layers.size()) return false;
    const Layer& layer = model->layers[hit.slot];
    if (hit.index >= layer.segments.size()) return false;
    picked = Picked();
    picked.layer = layer.fullName;
    // The tree's frame is the model's less the origin: back to the file's in double precision.
    for (int k = 0; k < 3; ++k) picked.point[k] = origin[k] + hit.point[k];
    for (int k = 0; k < 3; ++k) picked.rgb[k] = layer.segments[hit.index].rgb[k];
    describeRecord(layer.segmentRecord(hit.index), picked);
    return true;
}

void Viewer::takePickKeys() {
    pickedThisFrame = false;
    if (!keys[KEY_I]) return;
    keys[KEY_I] = 0;
    const bool measuring = keys[VK_SHIFT] != 0;
    Picked picked;
    pickMarked = false;
    if (!pickAt(picked)) {
        messages.show("Nothing under the cross", UNTIL_NEXT_PICK, "pick");
        messages.show("", 0, "pick path");
        return;
    }
    lastPick = picked;
    pickedThisFrame = true;
    pickMarked = true;
    const int units = model->report.insUnits;
    const std::string handle = picked.handle.empty() ? "" : " " + picked.handle;
    messages.show(picked.entity + handle + " on layer " + picked.layer + ", colour " + std::to_string(picked.rgb[0]) +
                      "," + std::to_string(picked.rgb[1]) + "," + std::to_string(picked.rgb[2]) + ", at " +
                      pointText(picked.point, units),
                  UNTIL_NEXT_PICK, "pick");
    messages.show(picked.insertPath.empty() ? "" : "placed by " + picked.insertPath,
                  picked.insertPath.empty() ? 0 : UNTIL_NEXT_PICK, "pick path");
    if (!measuring) return;
    if (!measureStarted) {
        std::copy(picked.point, picked.point + 3, measureFrom);
        measureStarted = true;
        distanceShown = false;  // its note gives way to the new measure's
        messages.show("Distance: from here; Shift+I at the second point", UNTIL_NEXT_PICK, "distance");
        return;
    }
    double squared = 0;
    for (int k = 0; k < 3; ++k) squared += (picked.point[k] - measureFrom[k]) * (picked.point[k] - measureFrom[k]);
    measureStarted = false;
    distanceShown = true;
    std::copy(picked.point, picked.point + 3, measureTo);
    const std::string unit = unitName(units);
    messages.show("Distance: " + number(std::sqrt(squared)) + (unit.empty() ? "" : " " + unit) + " from " +
                      pointText(measureFrom, units),
                  UNTIL_NEXT_PICK, "distance");
}
