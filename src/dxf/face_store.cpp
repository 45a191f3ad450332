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

FaceStore::FaceStore(DxfModel& model)
    : model(model), counts(static_cast<size_t>(faceSourceCount())),
      segmentCounts(static_cast<size_t>(faceSourceCount())) {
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
    return counted(1);
}

// Told in steps: an atomic add per face would cost more than reading it.
bool FaceStore::tellProgress() {
    model.progress->faces.fetch_add(untoldFaces, std::memory_order_relaxed);
    untoldFaces = 0;
    sinceTold = 0;
    if (!model.progress->stop.load(std::memory_order_relaxed)) return true;
    stopAsked = true;
    outOfMemory = true;
    return false;
}

bool FaceStore::addSegment(int slot, const Segment& segment, FaceSource source, bool placedByInsert) {
    if (outOfMemory) return false;
    float probe = 0.0f;
    for (const auto& end : segment.ends) probe += end[0] * 0.0f + end[1] * 0.0f + end[2] * 0.0f;
    if (probe != 0.0f) {
        ++nonFiniteSegments;
        return true;
    }
    std::vector<Segment>& segments = model.layers[static_cast<size_t>(slot)].segments;
    segments.push_back(segment);
    for (const auto& end : segment.ends) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], end[axis]);
            high[axis] = std::max(high[axis], end[axis]);
        }
    }
    ++segmentCounts[source][placedByInsert];
    return counted(0);
}

void FaceStore::addText(uint32_t layer, const Rgb& rgb, const PlacedText& text, const Transform& transform) {
    if (outOfMemory) return;
    ModelText stored;
    std::vector<TextGlyph> glyphs(text.quads.size());
    double insert[3];
    applyTransform(transform, text.insert, insert);
    bool finite = true;
    for (int axis = 0; axis < 3; ++axis) {
        stored.insert[axis] = static_cast<float>(insert[axis]);
        finite = finite && std::isfinite(stored.insert[axis]);
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        TextGlyph& glyph = glyphs[i];
        glyph.glyph = text.quads[i].glyph;
        std::memcpy(glyph.rgb, rgb.value, sizeof glyph.rgb);
        for (int k = 0; k < 4; ++k) {
            double corner[3];
            applyTransform(transform, text.quads[i].corners[k], corner);
            for (int axis = 0; axis < 3; ++axis) {
                glyph.corners[k][axis] = static_cast<float>(corner[axis]);
                finite = finite && std::isfinite(glyph.corners[k][axis]);
            }
        }
    }
    // A placement's scale changes the height as it changes areas and lengths.
    const auto& m = transform.m;
    double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    stored.height = static_cast<float>(text.height * std::cbrt(std::fabs(determinant)));
    if (!finite || !std::isfinite(stored.height)) {
        ++nonFiniteFaces;
        return;
    }
    for (const TextGlyph& glyph : glyphs) {
        for (const auto& corner : glyph.corners) {
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], corner[axis]);
                high[axis] = std::max(high[axis], corner[axis]);
            }
        }
    }
    ModelTexts& texts = model.texts;
    stored.slot = slotOf(layer);
    stored.text = text.text;
    stored.firstGlyph = texts.glyphs.size();
    stored.glyphCount = glyphs.size();
    texts.texts.push_back(std::move(stored));
    texts.glyphs.insert(texts.glyphs.end(), glyphs.begin(), glyphs.end());
}

void FaceStore::reportBounds(ModelReport& report) const {
    report.hasBounds = low[0] <= high[0];
    if (!report.hasBounds) return;
    std::copy(low, low + 3, report.boundsMin);
    std::copy(high, high + 3, report.boundsMax);
}

bool FaceStore::absorb(FaceStore& part) {
    if (outOfMemory) return false;
    for (Layer& layer : part.model.layers) {
        Layer& into = model.layers[static_cast<size_t>(slotOf(layerId(layer.fullName)))];
        if (!into.appendFaces(layer)) {
            outOfMemory = true;
            return false;
        }
        into.segments.insert(into.segments.end(), layer.segments.begin(), layer.segments.end());
        std::vector<Segment>().swap(layer.segments);
    }
    for (size_t source = 0; source < counts.size(); ++source)
        for (int placed = 0; placed < 2; ++placed) {
            counts[source][placed] += part.counts[source][placed];
            segmentCounts[source][placed] += part.segmentCounts[source][placed];
        }
    nonFiniteFaces += part.nonFiniteFaces;
    nonFiniteSegments += part.nonFiniteSegments;
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], part.low[axis]);
        high[axis] = std::max(high[axis], part.high[axis]);
    }
    return true;
}
