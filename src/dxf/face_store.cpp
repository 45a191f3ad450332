#include "dxf/face_store.h"

#include <algorithm>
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

void FaceStore::setLayerHidden(std::string_view name, bool off, bool frozen) {
    hiddenLayers[foldCase(name)] = {off, frozen};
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
    if (!hiddenLayers.empty()) {
        auto hidden = hiddenLayers.find(foldCase(name));
        if (hidden != hiddenLayers.end()) {
            layer.offInFile = hidden->second.off;
            layer.frozenInFile = hidden->second.frozen;
        }
    }
    layers[id].slot = model.slotCount() - 1;
    return layers[id].slot;
}

namespace {

// Below this, single precision keeps about a tenth of a millimetre of a metre-unit drawing; the
// origin stays zero there, so that a model near the file's origin keeps its own numbers.
constexpr double NEAR_ENOUGH = 1024;

}  // namespace

void FaceStore::place(const double (&corner)[3], float (&kept)[3]) {
    if (!originSet) {
        for (int k = 0; k < 3; ++k)
            if (std::isfinite(corner[k]) && std::fabs(corner[k]) >= NEAR_ENOUGH) originPoint[k] = std::round(corner[k]);
        originSet = true;
    }
    for (int k = 0; k < 3; ++k) kept[k] = static_cast<float>(corner[k] - originPoint[k]);
}

uint32_t FaceStore::newRecord(const char* type, uint64_t handle, bool hasHandle) {
    auto found = typeIds.find(type);
    uint16_t typeId = 0;
    if (found != typeIds.end()) {
        typeId = found->second;
    } else {
        typeId = static_cast<uint16_t>(model.entityTypes.size());
        model.entityTypes.emplace_back(type);
        typeIds.emplace(type, typeId);
    }
    model.entities.push_back({handle, 0, typeId, hasHandle});
    return static_cast<uint32_t>(model.entities.size() - 1);
}

uint32_t FaceStore::placedRecord(uint32_t source, uint32_t path) {
    if (source == NO_RECORD || path == 0) return source;
    const uint64_t key = static_cast<uint64_t>(source) << 32 | path;
    auto found = placedRecords.find(key);
    if (found != placedRecords.end()) return found->second;
    EntityRecord placed = model.entities[source];
    placed.insertPath = path;
    model.entities.push_back(placed);
    const auto id = static_cast<uint32_t>(model.entities.size() - 1);
    placedRecords.emplace(key, id);
    return id;
}

uint32_t FaceStore::insertPath(uint32_t outer, const void* insert, uint64_t handle, bool hasHandle,
                               const std::string& block) {
    const StepKey key = {outer, insert};
    auto found = pathIds.find(key);
    if (found != pathIds.end()) return found->second;
    model.insertSteps.push_back({outer, handle, hasHandle, block});
    const auto id = static_cast<uint32_t>(model.insertSteps.size() - 1);
    pathIds.emplace(key, id);
    return id;
}

bool FaceStore::add(int slot, Face& face, uint8_t hiddenEdges, const Rgb& rgb, FaceSource source,
                    bool placedByInsert, uint32_t record) {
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
    if (!model.layers[static_cast<size_t>(slot)].addFace(face, look, record)) {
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
    std::copy(originPoint, originPoint + 3, report.origin);
    report.hasBounds = low[0] <= high[0];
    if (!report.hasBounds) return;
    std::copy(low, low + 3, report.boundsMin);
    std::copy(high, high + 3, report.boundsMax);
}
