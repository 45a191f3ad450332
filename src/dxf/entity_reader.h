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

#include <string>
#include <string_view>

#include "dxf/entity_context.h"
#include "dxf/group_reader.h"
#include "model/dxf_model.h"

class EntityReader {
public:
    // placedFaceLimit: as placeInserts takes it (0: the reader's own).
    EntityReader(GroupReader& groups, DxfModel& model, int64_t placedFaceLimit = 0);

    // False when reading stopped at a fault of the file (report.error says which).
    bool read();

    // Reading on several threads (parallel_reading.h), in three steps that leave what read()
    // leaves. First the sections before the entities, up to the ENTITIES section's header: true
    // when the groups stand right after it, false when the file ended, failed or had none.
    bool readToEntities();
    // After readToEntities, the rest of the file read here as read() would have read it, and
    // the reading finished: for a file whose entities cannot be cut (one long entity).
    bool readOnFromEntities();
    // Then each stretch of that section on a reader of its own (with the head's LAYER colours):
    // its entities up to the ENDSEC put after a stretch that is not the last, or for the last,
    // up to the section's own end and the rest of the file. False when the stretch cannot stand
    // for what one reading would read there: it did not end exactly at its end `size` (a cut
    // that was no entity's start), the rest of the file holds a section that is read, a fault
    // of the file or of storage, or too many kinds left out. `whole`: the file's EOF line was
    // reached. A stretch before the last in which the section ends sets `sectionEnd` to where,
    // within it (else -1): the stretches after it are then not the section's, and readTail
    // reads the rest of the file from there.
    bool readStretch(const EntityReader& head, bool last, uint64_t size, bool& whole, int64_t& sectionEnd);
    bool readTail(const EntityReader& head, bool& whole);
    // For a stretch: how many faces it may hold (FaceStore::expectFaces).
    void expectFaces(int64_t faces) { context.store.expectFaces(faces); }
    // Then the stretches in file order: what each read taken over as if read here, its not-numbers'
    // lines counted from `linesBefore` (the lines of the file before the stretch; only looked at
    // when the stretch has any), where its layers' faces go in `taken` (FaceStore::takeOver; the
    // caller moves the faces).
    void absorb(EntityReader& part, int64_t linesBefore, FaceStore::TakenOver& taken);
    bool hasNotNumbers() const { return groups.notNumbers() > 0; }
    const FaceStore& store() const { return context.store; }
    // A stretch's reader: the reading's origin from `shared`, as stretch number `index`
    // (readStretch tells it when the stretch is read).
    void shareOrigin(SharedOrigin* shared, size_t index) { context.store.shareOrigin(shared, index); }
    // And last, the inserts placed and the report made, as read() ends.
    bool finishStretches(bool whole) { return finish(whole); }

private:
    enum class Section { tables, blocks, entities };

    bool readFile();
    bool finish(bool whole);
    bool readSection();
    bool skipSection();
    bool readHeader();
    void takeModelSize(const double extent[2][3], bool given);
    bool readEntries(Section section);
    bool readEntry(Section section);
    bool readEntity();
    bool readLayerEntry();
    bool readDimStyleEntry();
    bool readBlockStart();

    void noteSkipped();
    void noteNotNumbers();
    void noteNoFaces();

    GroupReader& groups;
    DxfModel& model;
    int64_t placedFaceLimit;
    EntityContext context;
    std::string entityType;  // the type of the entity being read
    std::string_view currentType;  // the type of context.current's row
    bool held = false;       // groups holds a pair not yet acted on
    bool stopAtEntities = false;
    bool atEntities = false;   // stopped right after the ENTITIES section's header
    int sectionsRead = 0;      // TABLES, BLOCKS and ENTITIES sections entered
    // Values that are no numbers, in the stretches taken over.
    int64_t stretchNotNumbers = 0;
    std::string stretchFirstNotNumber;
    int64_t stretchFirstNotNumberLine = 0;
};
