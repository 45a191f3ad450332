// The blocks of a file (its BLOCKS section): each block's faces and texts, kept relative to the
// block's base point, and the inserts it holds, until the inserts of model space place them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/entity_colour.h"
#include "dxf/entity_table.h"
#include "dxf/face_store.h"
#include "dxf/blocks/insert_transform.h"

struct BlockFace {
    float corners[4][3];  // relative to the block's base point
    uint32_t layer;       // a FaceStore layer id; LAYER_ZERO takes the insert's layer
    EntityColour colour;
    uint8_t hiddenEdges;
    FaceSource source;
    uint32_t record = NO_RECORD;  // the entity it came from, as the block holds it
};

struct BlockSegment {
    float ends[2][3];  // relative to the block's base point
    uint32_t layer;    // as a face's
    EntityColour colour;
    FaceSource source;
    uint32_t record = NO_RECORD;  // as a face's
};

struct BlockText {
    PlacedText text;  // relative to the block's base point
    uint32_t layer;   // as a face's
    EntityColour colour;
    uint32_t record = NO_RECORD;  // as a face's
};

constexpr int NO_BLOCK = -1;

struct InsertEntity {
    std::string blockName;
    InsertPlacement placement;
    uint32_t layer = FaceStore::LAYER_ZERO;
    EntityColour colour;
    uint64_t handle = 0;   // the INSERT's own, for the insert chain picking shows
    bool hasHandle = false;
    int block = NO_BLOCK;  // the block it names, once looked up
    bool refused = false;  // not drawn (it would contain itself)
};

struct Block {
    std::string name;
    double base[3] = {0, 0, 0};
    std::vector<BlockFace> faces;
    std::vector<BlockSegment> segments;
    std::vector<BlockText> texts;
    int64_t glyphCount = 0;  // of its texts: what a copy places counts them with its faces
    std::vector<InsertEntity> inserts;
};

class BlockTable {
public:
    // A new block. Names are compared without regard to case; when a file defines a name twice,
    // inserts find the first; a block without a name is found by none.
    Block& define(std::string_view name, const double base[3]);
    int find(std::string_view name) const;  // NO_BLOCK when the file defines none of that name
    int count() const { return static_cast<int>(blocks.size()); }
    Block& operator[](int index) { return blocks[static_cast<size_t>(index)]; }

private:
    std::deque<Block> blocks;  // a block being filled keeps its place while others are defined
    std::unordered_map<std::string, int> byName;
};
