// The entity kinds an opened model's reader knows, one row each in ONE table
// (entity_table.cpp): the type's name, its reader, the names its faces are counted under and the
// reason given when it is not drawn. A kind with a reader has a file of its own in entities/;
// one without is counted and passed over, its reason in the notes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class EntityContext;

struct EntityKind {
    // Entered at the code 0 that names the entity (the context's kind() is this row); leaves the
    // groups at the code 0 that starts the next one. False when the file ran out or failed.
    using Read = bool (*)(EntityContext& context);

    const char* type;  // as the file names it after a code 0
    Read read;         // null: not drawn, counted by type
    // The names its faces and segments are counted under in the report, at most three (a
    // POLYLINE counts its polyface and polygon mesh faces and its lines apart); null where there
    // is none.
    std::array<const char*, 3> sources;
    // Why it is not shown: the whole kind's when it has no reader, else the reason for what its
    // reader counts as not drawn by type (a POLYLINE that is only a line). Null: never counted.
    const char* reason;
};

// The row of a type; null for a type the table does not list (counted as "not read").
const EntityKind* findEntityKind(std::string_view type);

// Faces are counted by source: each row's sources, numbered.
using FaceSource = uint8_t;
FaceSource faceSource(const EntityKind& kind, int which = 0);
int faceSourceCount();
const char* faceSourceName(FaceSource source);  // null for a row's unused one

// The reason of the 3D bodies, whose notes come before those of other kinds.
bool isBodyReason(const char* reason);
