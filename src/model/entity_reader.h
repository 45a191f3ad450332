// The entities of an opened model, read by their group codes into the model's table: one slot
// per layer name, each face with its look.
//
// Contract: safe on any input read through a GroupReader; model space only. Faces that are not
// drawn and entities that are not read are counted in the model's report.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "model/dxf_model.h"
#include "model/group_reader.h"

class EntityReader {
public:
    EntityReader(GroupReader& groups, DxfModel& model);

    // False when reading stopped at a fault of the file (report.error says which).
    bool read();

private:
    bool finish();
    bool readSection();
    bool readEntities();
    bool toNextEntity();
    bool skipEntity(std::string_view type);
    bool read3dFace();
    int slotFor(std::string_view layerName);
    bool store(int slot, Face& face, const FaceLook& look, const char* source);

    GroupReader& groups;
    DxfModel& model;
    std::unordered_map<std::string, int> slots;
    std::string entityType;  // the entity whose groups come next
    bool pending = false;    // groups holds a code 0 not yet acted on
};
