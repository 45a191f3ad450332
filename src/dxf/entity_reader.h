// The sections of an opened model, read by their group codes into the model's table: one slot
// per layer name, each face with its look (colour, hidden edges). The entities in them are read
// by their kinds' rows (entity_table.h) through one EntityContext.
//
// Contract: safe on any input read through a GroupReader. Model space only: faces of the kinds
// the table reads, and the blocks INSERTs place; paper space and blocks that no insert places
// are counted, not drawn. Every other entity is counted by type in report.skipped, with a note
// saying why it is not shown. Memory grows with what the file holds, never with the counts it
// claims. The LAYER table's colours apply to the faces read after it (writers put the TABLES
// section first).
#pragma once

#include "dxf/entity_context.h"
#include "dxf/group_reader.h"
#include "model/dxf_model.h"

class EntityReader {
public:
    // placedFaceLimit: as placeInserts takes it (0: the reader's own).
    EntityReader(GroupReader& groups, DxfModel& model, int64_t placedFaceLimit = 0);

    // False when reading stopped at a fault of the file (report.error says which).
    bool read();

private:
    enum class Section { tables, blocks, entities };

    bool readFile();
    bool finish(bool whole);
    bool readSection();
    bool skipSection();
    bool readEntries(Section section);
    bool readEntry(Section section);
    bool readEntity();
    bool readLayerEntry();
    bool readBlockStart();

    void noteSkipped();
    void noteNotNumbers();
    void noteNoFaces();

    GroupReader& groups;
    DxfModel& model;
    int64_t placedFaceLimit;
    EntityContext context;
    std::string entityType;  // the type of the entity being read
    bool held = false;       // groups holds a pair not yet acted on
};
