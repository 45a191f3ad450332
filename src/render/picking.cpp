// Picking and measuring in an opened model: I names what lies under the cross (under the pointer
// where the pointer is free): its entity, layer, handle, colour, the inserts that placed it and
// the point in the file's coordinates, shown until the next pick; Shift+I at two points gives
// the distance between them.
#include <cmath>
#include <cstdio>
#include <string>

#include "camera/camera.h"
#include "camera/world_rays.h"
#include "model/dxf_model.h"
#include "platform/platform.h"
#include "render/viewer.h"
#include "state/keys.h"

namespace {

constexpr float UNTIL_NEXT_PICK = INFINITY;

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
    WorldHit hit;
    if (!castWorld(scene, camera->position, ray, INFINITY, hit)) return false;
    if (hit.slot >= model->layers.size()) return false;
    const Layer& layer = model->layers[hit.slot];
    picked = Picked();
    picked.layer = layer.fullName;
    modelFromWorld(scene.frame, hit.point, picked.point);
    if (hit.index < layer.looks.size()) {
        const uint8_t* rgb = layer.looks[hit.index].rgb;
        for (int k = 0; k < 3; ++k) picked.rgb[k] = rgb[k];
    }
    const uint32_t record = hit.index < layer.records.size() ? layer.records[hit.index] : NO_RECORD;
    if (record < model->entities.size()) {
        const EntityRecord& entity = model->entities[record];
        if (entity.type < model->entityTypes.size()) picked.entity = model->entityTypes[entity.type];
        if (entity.hasHandle) picked.handle = hexHandle(entity.handle);
        picked.insertPath = model->insertPathText(entity.insertPath);
    }
    return true;
}

void Viewer::takePickKeys() {
    pickedThisFrame = false;
    if (!keys[KEY_I]) return;
    keys[KEY_I] = 0;
    const bool measuring = keys[VK_SHIFT] != 0;
    Picked picked;
    if (!pickAt(picked)) {
        messages.show("Nothing under the cross", UNTIL_NEXT_PICK, "pick");
        messages.show("", 0, "pick path");
        return;
    }
    lastPick = picked;
    pickedThisFrame = true;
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
        messages.show("Distance: from here; Shift+I at the second point", UNTIL_NEXT_PICK, "distance");
        return;
    }
    double squared = 0;
    for (int k = 0; k < 3; ++k) squared += (picked.point[k] - measureFrom[k]) * (picked.point[k] - measureFrom[k]);
    measureStarted = false;
    const std::string unit = unitName(units);
    messages.show("Distance: " + number(std::sqrt(squared)) + (unit.empty() ? "" : " " + unit) + " from " +
                      pointText(measureFrom, units),
                  UNTIL_NEXT_PICK, "distance");
}
