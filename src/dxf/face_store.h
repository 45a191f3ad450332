// Faces into an opened model's table: a slot per layer name, made with the layer's first face
// and given the colour of the layer's LAYER-table entry; each face with its look, counted by the
// entity kind it came from. Texts go to the model's texts, on their layer's slot.
//
// Contract: a face (or a text) with a corner that is not a finite number is left out and
// counted (it has no place in the model's extent); the extent of the faces and glyphs stored is
// kept as they come. Storage
// that cannot grow sets failed() and takes no more.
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
    // The first slot made takes room for this many faces at once (a stretch's estimate from its
    // size): room not filled is never touched, while growing in steps leaves the steps' copies
    // of the looks in the heap.
    void expectFaces(int64_t faces) { expectedFaces = faces; }
    // Takes over what a stretch's store counted, as if its faces had been stored here after this
    // one's: the slots its faces and segments go to (made here as they first come, one for each of
    // the stretch's slots, in `slots`), its texts, its counts, what it left out and its extent.
    // The faces and segments themselves are the caller's to move, to the ends of those slots.
    void takeOver(FaceStore& part, std::vector<int>& slots);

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
    int64_t expectedFaces = 0;
};
