// Faces into an opened model's table: a slot per layer name, made with the layer's first face
// and given the colour of the layer's LAYER-table entry; each face with its look, counted by the
// entity kind it came from. Texts go to the model's texts, on their layer's slot.
//
// Contract: a face (or a text) with a corner that is not a finite number is left out and
// counted (it has no place in the model's extent); the extent of the faces and glyphs stored is
// kept as they come. Storage
// that cannot grow sets failed() and takes no more. Where the model has a ReadProgress, the
// faces stored are told to it in steps, and a stop asked there fails the store
// like storage running out (stopped() then).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/dxf_model.h"
#include "dxf/entity_colour.h"
#include "dxf/entity_table.h"
#include "dxf/blocks/insert_transform.h"
#include "dxf/text/text_layout.h"

// Drawn where the file gives a face no colour of its own: light, so that lighting shows the
// shape and the overlay text stays readable over it.
constexpr Rgb DEFAULT_RGB = {{204, 204, 204}};

// Names of layers and blocks as CAD programs compare them: without regard to case.
std::string foldCase(std::string_view name);

class FaceStore {
public:
    static constexpr uint32_t LAYER_ZERO = 0;  // the id of layer "0"

    explicit FaceStore(DxfModel& model);

    // A LAYER-table entry's colour, for the slots made after it.
    void setLayerColour(std::string_view name, const Rgb& colour);
    // A LAYER-table entry that is off or frozen, for the slots made after it.
    void setLayerHidden(std::string_view name, bool off, bool frozen);

    // Layer names by number, so that block contents name their layers cheaply.
    uint32_t layerId(std::string_view name);
    uint32_t lastLayerId(std::string_view name);  // the same, trying the last name asked for first
    const std::string& layerName(uint32_t id) const { return layers[id].name; }
    int slotOf(uint32_t id);  // the layer's slot, made with its first face
    // The layer's LAYER-table colour; null when the table does not list it.
    const Rgb* layerColour(uint32_t id);

    // Stores the face (its normal computed here) in the slot.
    bool add(int slot, Face& face, uint8_t hiddenEdges, const Rgb& rgb, FaceSource source, bool placedByInsert);
    // Stores the segment in the slot, the same way: one not finite is left out and counted.
    bool addSegment(int slot, const Segment& segment, FaceSource source, bool placedByInsert);
    // Stores the text on the layer's slot in that colour, moved by `transform` (where an insert
    // places it; the identity in model space).
    void addText(uint32_t layer, const Rgb& rgb, const PlacedText& text, const Transform& transform);
    bool failed() const { return outOfMemory; }
    bool stopped() const { return stopAsked; }

    // Faces stored, by source and by whether an insert placed them; faces left out as not finite.
    int64_t stored(FaceSource source, bool placedByInsert) const {
        return counts[source][placedByInsert];
    }
    int64_t notFinite() const { return nonFiniteFaces; }
    int64_t storedSegments(FaceSource source, bool placedByInsert) const {
        return segmentCounts[source][placedByInsert];
    }
    int64_t notFiniteSegments() const { return nonFiniteSegments; }
    // For a store that reads a stretch of the same file on another thread: the LAYER table's
    // colours as this one has them.
    void shareTableColours(const FaceStore& from) { tableColours = from.tableColours; }
    // Takes over what a stretch's store holds, as if its faces had been stored here after this
    // one's: its slots' faces and segments in their order (slots made here as they first come),
    // its counts, what it left out and its extent. False when storage runs out (failed() then).
    bool absorb(FaceStore& part);

    // The extent of the corners stored, into the report (left empty when nothing was stored).
    void reportBounds(ModelReport& report) const;

private:
    DxfModel& model;
    std::unordered_map<std::string, Rgb> tableColours;  // by foldCase
    struct HiddenState {
        bool off;
        bool frozen;
    };
    std::unordered_map<std::string, HiddenState> hiddenLayers;  // by foldCase
    std::unordered_map<std::string, uint32_t> ids;
    struct LayerEntry {
        std::string name;
        int slot = NO_LAYER;
        bool listed = false;
        uint32_t lookedUp = 0;  // the table's generation when the colour was looked up; 0: never
        Rgb rgb = {};
    };
    uint32_t tableGeneration = 1;  // grows with each LAYER-table entry
    std::vector<LayerEntry> layers;  // by id
    std::string lastName;
    uint32_t lastId = LAYER_ZERO;
    std::vector<std::array<int64_t, 2>> counts;  // by source
    int64_t nonFiniteFaces = 0;
    std::vector<std::array<int64_t, 2>> segmentCounts;  // by source
    int64_t nonFiniteSegments = 0;
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool outOfMemory = false;
    bool stopAsked = false;
    int64_t untoldFaces = 0;  // stored and not yet told to the model's progress
    int64_t sinceTold = 0;    // faces and segments
    bool tellProgress();
    bool counted(int64_t faces) {
        if (!model.progress) return true;
        untoldFaces += faces;
        return ++sinceTold < PROGRESS_STEP || tellProgress();
    }
    static constexpr int64_t PROGRESS_STEP = 4096;
};
