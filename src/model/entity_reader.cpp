// Sections and entities of an opened model, by group codes in any order.
#include "model/entity_reader.h"

#include <cstring>

namespace {

// Drawn where the file gives a face no colour of its own: light, so that lighting shows the
// shape and the overlay text stays readable over it.
constexpr FaceLook DEFAULT_LOOK = {{204, 204, 204}, 0};

}  // namespace

EntityReader::EntityReader(GroupReader& groups, DxfModel& model) : groups(groups), model(model) {}

bool EntityReader::read() {
    for (;;) {
        if (!pending && !groups.next()) return finish();
        pending = false;
        if (groups.code() != 0) continue;
        if (groups.valueIs("EOF")) return true;
        if (groups.valueIs("SECTION") && !readSection()) return finish();
    }
}

// The file ran out or failed: what was read stays; a fault of the file is the model's error.
bool EntityReader::finish() {
    if (!model.report.error.empty()) return false;
    if (!groups.error().empty()) {
        model.report.error = groups.error();
        return false;
    }
    model.report.notes.push_back("the file ends before its EOF line");
    return true;
}

// After "0 SECTION": its name, then its content up to ENDSEC. False when the file ran out.
bool EntityReader::readSection() {
    if (!groups.next()) return false;
    if (groups.code() != 2) {
        pending = true;
        return true;
    }
    if (groups.valueIs("ENTITIES")) return readEntities();
    return true;  // other sections are scanned past by read()
}

// Each entity reader leaves groups at the code 0 that starts the next entity; false when the
// file ran out first.
bool EntityReader::readEntities() {
    if (!toNextEntity()) return false;
    for (;;) {
        if (groups.valueIs("ENDSEC")) return true;
        if (groups.valueIs("EOF")) {
            pending = true;
            return true;
        }
        entityType.assign(groups.value());
        bool positioned = entityType == "3DFACE" ? read3dFace() : skipEntity(entityType);
        if (!positioned) return false;
    }
}

bool EntityReader::toNextEntity() {
    while (groups.next())
        if (groups.code() == 0) return true;
    return false;
}

// An entity that is not read is counted and its groups left behind.
bool EntityReader::skipEntity(std::string_view type) {
    ++model.report.skipped[std::string(type)];
    return toNextEntity();
}

bool EntityReader::read3dFace() {
    Face face = {};
    FaceLook look = DEFAULT_LOOK;
    bool cornerFourGiven = false;
    bool paperSpace = false;
    std::string layer = "0";
    bool positioned = false;
    while (groups.next()) {
        int code = groups.code();
        if (code == 0) {
            positioned = true;
            break;
        }
        if (code == 8) {
            layer.assign(groups.value());
        } else if (code == 67) {
            paperSpace = groups.integer() == 1;
        } else if (code == 70) {
            look.hiddenEdges = static_cast<uint8_t>(groups.integer() & 15);
        } else if (code >= 10 && code <= 33 && code % 10 <= 3) {
            int axis = code / 10 - 1, corner = code % 10;
            face.vertices[corner][axis] = static_cast<float>(groups.real());
            if (corner == 3) cornerFourGiven = true;
        }
    }
    if (!groups.error().empty()) return false;
    if (!cornerFourGiven) std::memcpy(face.vertices[3], face.vertices[2], sizeof face.vertices[3]);
    if (paperSpace)
        ++model.report.skipped["3DFACE in paper space"];
    else if (!store(slotFor(layer), face, look, "3DFACE"))
        return false;
    return positioned;
}

int EntityReader::slotFor(std::string_view layerName) {
    auto found = slots.find(std::string(layerName));
    if (found != slots.end()) return found->second;
    Layer& layer = model.layers.emplace_back();
    layer.fullName.assign(layerName);
    size_t kept = layerName.size() < LAYER_NAME_LENGTH ? layerName.size() : LAYER_NAME_LENGTH;
    std::memcpy(layer.name, layerName.data(), kept);
    layer.name[kept] = '\0';
    int slot = model.slotCount() - 1;
    slots.emplace(layer.fullName, slot);
    return slot;
}

bool EntityReader::store(int slot, Face& face, const FaceLook& look, const char* source) {
    computeFaceNormal(face);
    if (!model.layers[slot].addFace(face, look)) {
        model.report.error = "out of memory";
        return false;
    }
    ++model.report.faces;
    ++model.report.facesBySource[source];
    return true;
}
