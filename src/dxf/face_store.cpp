#include "dxf/face_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

std::string foldCase(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

FaceStore::FaceStore(DxfModel& model) : model(model), counts(static_cast<size_t>(faceSourceCount())) {
    layerId("0");
    lastName = "0";
}

void FaceStore::setLayerColour(std::string_view name, const Rgb& colour) {
    tableColours[foldCase(name)] = colour;
    ++tableGeneration;
}

uint32_t FaceStore::layerId(std::string_view name) {
    auto found = ids.find(std::string(name));
    if (found != ids.end()) return found->second;
    auto id = static_cast<uint32_t>(layers.size());
    layers.push_back({std::string(name)});
    ids.emplace(layers.back().name, id);
    return id;
}

uint32_t FaceStore::lastLayerId(std::string_view name) {
    if (name != lastName) {
        lastId = layerId(name);
        lastName.assign(name);
    }
    return lastId;
}

const Rgb* FaceStore::layerColour(uint32_t id) {
    LayerEntry& entry = layers[id];
    if (entry.lookedUp != tableGeneration) {
        auto found = tableColours.find(foldCase(entry.name));
        entry.listed = found != tableColours.end();
        if (entry.listed) entry.rgb = found->second;
        entry.lookedUp = tableGeneration;
    }
    return entry.listed ? &entry.rgb : nullptr;
}

int FaceStore::slotOf(uint32_t id) {
    if (layers[id].slot != NO_LAYER) return layers[id].slot;
    const std::string& name = layers[id].name;
    Layer& layer = model.layers.emplace_back();
    layer.fullName = name;
    size_t kept = name.size() < LAYER_NAME_LENGTH ? name.size() : LAYER_NAME_LENGTH;
    std::memcpy(layer.name, name.data(), kept);
    layer.name[kept] = '\0';
    if (const Rgb* colour = layerColour(id)) {
        layer.hasTableColour = true;
        std::memcpy(layer.tableColour, colour->value, sizeof layer.tableColour);
    }
    if (expectedFaces > 0) layer.reserveFaces(std::min<int64_t>(expectedFaces, INT32_MAX / 2));  // a hint only
    expectedFaces = 0;
    layers[id].slot = model.slotCount() - 1;
    return layers[id].slot;
}

bool FaceStore::add(int slot, Face& face, uint8_t hiddenEdges, const Rgb& rgb, FaceSource source,
                    bool placedByInsert) {
    if (outOfMemory) return false;
    // Zero times each value is zero, or NaN for an infinity or a NaN: one test for all twelve.
    float probe = 0.0f;
    for (const auto& corner : face.vertices) probe += corner[0] * 0.0f + corner[1] * 0.0f + corner[2] * 0.0f;
    if (probe != 0.0f) {
        ++nonFiniteFaces;
        return true;
    }
    computeFaceNormal(face);
    FaceLook look = {{rgb.value[0], rgb.value[1], rgb.value[2]}, hiddenEdges};
    if (!model.layers[static_cast<size_t>(slot)].addFace(face, look)) {
        outOfMemory = true;
        return false;
    }
    for (const auto& corner : face.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], corner[axis]);
            high[axis] = std::max(high[axis], corner[axis]);
        }
    }
    ++counts[source][placedByInsert];
    return true;
}

void FaceStore::reportBounds(ModelReport& report) const {
    report.hasBounds = low[0] <= high[0];
    if (!report.hasBounds) return;
    std::copy(low, low + 3, report.boundsMin);
    std::copy(high, high + 3, report.boundsMax);
}

void FaceStore::takeOver(FaceStore& part, std::vector<int>& slots) {
    slots.clear();
    for (const Layer& layer : part.model.layers) slots.push_back(slotOf(layerId(layer.fullName)));
    for (size_t source = 0; source < counts.size(); ++source)
        for (int placed = 0; placed < 2; ++placed) counts[source][placed] += part.counts[source][placed];
    nonFiniteFaces += part.nonFiniteFaces;
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], part.low[axis]);
        high[axis] = std::max(high[axis], part.high[axis]);
    }
}
