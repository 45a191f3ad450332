// The entities of an opened model, read by their group codes into the model's table: one slot
// per layer name, each face with its look (colour, hidden edges).
//
// Contract: safe on any input read through a GroupReader. Model space only: faces of 3DFACE,
// POLYLINE polyface and polygon meshes, MESH, and the blocks INSERTs place; paper space and
// blocks that no insert places are counted, not drawn. Every other entity is counted by type in
// report.skipped, with a note saying why it is not shown. Memory grows with what the file holds,
// never with the counts it claims. The LAYER table's colours apply to the faces read after it
// (writers put the TABLES section first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/blocks/block_table.h"
#include "model/dxf_model.h"
#include "dxf/entity_colour.h"
#include "dxf/face_store.h"
#include "dxf/group_reader.h"
#include "dxf/mesh_face.h"

class EntityReader {
public:
    EntityReader(GroupReader& groups, DxfModel& model);

    // False when reading stopped at a fault of the file (report.error says which).
    bool read();

private:
    enum class Section { tables, blocks, entities };
    // Where the entities being read belong.
    enum class Space { model, paper, block };

    // What any entity may say about itself.
    struct Entity {
        std::string layer;        // when given (group 8); "0" otherwise
        bool layerGiven = false;
        EntityColour colour;
        bool trueColour = false;  // group 420 given: it outranks group 62
        bool paperSpace = false;
        std::string_view layerName() const { return layerGiven ? std::string_view(layer) : "0"; }
    };

    bool readFile();
    bool finish(bool whole);
    bool readSection();
    bool skipSection();
    bool readEntries(Section section);
    bool readEntry(Section section);
    bool readDrawable();
    bool toNextEntity();
    bool skipEntity();

    bool readLayerEntry();
    bool readBlockStart();
    bool read3dFace();
    bool readPolyline();
    bool readMesh();
    bool readInsert();

    Entity& startEntity();
    void takeCommonGroup(Entity& entity);
    bool drawable(const Entity& entity, const char* kind);
    Block& currentBlock();
    void emit(const Entity& entity, const EntityColour& colour, const MeshFace& face, FaceSource source);
    void countSkipped(std::string_view what, int64_t count = 1);
    void noteSkipped();
    void noteNotNumbers();
    void noteNoFaces();

    GroupReader& groups;
    DxfModel& model;
    FaceStore store;
    BlockTable blocks;
    std::vector<InsertEntity> modelInserts;
    Space space = Space::model;
    Block* block = nullptr;        // the block being defined, in the BLOCKS section
    Block* looseEntities = nullptr;  // entities of the BLOCKS section outside any block
    Entity entity;                 // the entity being read (its storage kept between entities)
    std::string entityType;        // its type
    bool held = false;             // groups holds a pair not yet acted on
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, int64_t, NameHash, std::equal_to<>> skipped;
};
