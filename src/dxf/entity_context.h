// What an entity kind's reader works with: the groups, the entity's common groups (layer,
// colour, space), where its faces go (the model, or the block being defined), the inserts to
// place, and the counts of what is not drawn. One per reading, kept by EntityReader, which reads
// the sections around the entities.
//
// Contract: a reader takes its groups with groups.nextOfEntity() up to the code 0 that starts
// the next entity and returns groups.atEntityStart() (false when the file ran out or failed, or
// storage did: failed()). Faces go through emit, whatever the space: model-space faces into the
// table, block faces into the block being defined, paper-space ones nowhere (drawable() counts
// them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dxf/blocks/block_table.h"
#include "dxf/entity_colour.h"
#include "dxf/entity_table.h"
#include "dxf/face_store.h"
#include "dxf/group_reader.h"
#include "dxf/mesh_face.h"
#include "model/dxf_model.h"

// What any entity may say about itself.
struct Entity {
    std::string layer;        // when given (group 8); "0" otherwise
    bool layerGiven = false;
    uint64_t handle = 0;      // group 5, when given as a hexadecimal number
    bool hasHandle = false;
    uint32_t record = NO_RECORD;  // made with the entity's first face
    EntityColour colour;
    bool trueColour = false;  // group 420 given: it outranks group 62
    bool paperSpace = false;
    std::string_view layerName() const { return layerGiven ? std::string_view(layer) : "0"; }
};

// What of an entity is not drawn, each kind with its words in the report and its reason.
enum class Loss : uint8_t {
    kind,           // a whole entity whose kind (or form) is not drawn: "LINE", the row's reason
    paperSpace,     // "3DFACE in paper space"
    missingVertex,  // "MESH faces with a missing vertex"
    edgeRecords,    // "POLYFACE edge records"
    tooFewCorners,  // "MESH faces of fewer than 3 corners"
    notFinite,      // "faces with a coordinate out of range" (the subject is not named)
    notFiniteLines, // "lines with a coordinate out of range" (likewise)
    cutOff,         // "3DFACE cut off by the end of the file"
};

class EntityContext {
public:
    EntityContext(GroupReader& groups, DxfModel& model);

    GroupReader& groups;
    FaceStore store;
    // The drawing's size from its header (the diagonal of its extent), for how finely curves
    // are cut; 0 where the file gives none.
    double modelSize = 0;
    // The settings the annotation kinds are drawn by: the arrows' size ($DIMASZ times $DIMSCALE
    // in the header, the DIMSTYLE table's by name) and how points look ($PDMODE, $PDSIZE).
    struct HeaderLook {
        double arrowSize = 0.18;
        double dimScale = 1;
        int32_t pointMode = 0;
        double pointSize = 0;
        struct DimStyle {
            double arrowSize = 0.18;
            double scale = 1;
        };
        std::unordered_map<std::string, DimStyle> dimStyles;
    } look;

    // The row of the entity being read, and the ids its faces are counted under.
    const EntityKind& kind() const { return *current; }
    FaceSource source(int which = 0) const { return faceSource(*current, which); }

    // The entity's common groups start over (its storage is kept between entities).
    Entity& startEntity();
    // The groups any entity may have: layer, colour, space.
    void takeCommonGroup(Entity& entity);
    // The current value as a layer name: whole, or for one longer than the reader keeps, its
    // first bytes and a mark of the whole ("~" and 16 hex digits), so that two long names that
    // begin alike stay two layers (their marks in cutLayerNames).
    void takeLayerName(std::string& name);
    std::unordered_set<uint64_t> cutLayerNames;
    // False, counting the entity (as `subject`, the kind's type when empty), when it is in
    // paper space.
    bool drawable(const Entity& entity, std::string_view subject = {});
    // A face of the entity in the colour it asks for, in its own coordinates.
    void emit(const Entity& entity, const EntityColour& colour, const MeshFace& face, FaceSource source);
    // A segment of the entity in the colour it asks for, in world coordinates (or the block's).
    void emitSegment(const Entity& entity, const EntityColour& colour, const double a[3], const double b[3],
                     FaceSource source);
    // A RAY or XLINE of model space (world coordinates), drawn by drawUnboundedLines.
    void addUnboundedLine(const Entity& entity, const double base[3], const double direction[3], bool bothWays,
                          FaceSource source);
    // Once everything else is stored: each cut to the extent of what is stored grown by its size,
    // its segment left out of that extent.
    void drawUnboundedLines();
    // A text of the entity in the colour it asks for, in its own coordinates.
    void emitText(const Entity& entity, const EntityColour& colour, PlacedText&& text);
    // Whether the entity being read belongs to a block (not to model or paper space).
    bool inBlock() const { return space == Space::block; }
    // An insert of the entity, placed once every block is known.
    void addInsert(const Entity& entity, InsertEntity&& insert);
    // What is not drawn: `count` of the loss of `subject` (an entity type or a face source name).
    void countSkipped(std::string_view subject, Loss loss, int64_t count = 1);

    bool toNextEntity();
    bool failed() const { return store.failed(); }
    // True when the file ended inside the entity being read: what it gave so far is not the
    // entity it would have been, so emit and addInsert drop it, counted once.
    bool cutOff();

private:
    friend class EntityReader;
    // The entity's record for what it gives, made with the first face, segment or text.
    uint32_t recordOf(const Entity& entity);
    // Where the entities being read belong.
    enum class Space { model, paper, block };
    struct Skipped {
        int64_t count;
        const char* reason;
        size_t order;  // how many names came before it
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    struct UnboundedLine {
        double base[3];
        double direction[3];
        bool bothWays;
        uint32_t layer;
        EntityColour colour;
        FaceSource source;
        uint32_t record;  // as a face's
    };

    Block& currentBlock();
    void addSkipped(std::string name, const char* reason, int64_t count);

    DxfModel& model;
    const EntityKind* current = nullptr;  // null while reading a type the table does not list
    BlockTable blocks;
    std::vector<InsertEntity> modelInserts;
    std::vector<UnboundedLine> unboundedLines;
    Space space = Space::model;
    Block* block = nullptr;          // the block being defined, in the BLOCKS section
    Block* looseEntities = nullptr;  // entities of the BLOCKS section outside any block
    Entity entity;
    bool cutCounted = false;  // only the last entity can be cut off
    std::unordered_map<std::string, Skipped, NameHash, std::equal_to<>> skipped;
    // Names counted apart before the rest are counted together. A stretch read on its own
    // thread counts many more apart, so that the stretches together count as one reading does,
    // and says when even that was not enough.
    size_t skippedKinds;
    bool kindsRanOver = false;
};
