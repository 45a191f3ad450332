// The inserts of model space placing their blocks' faces in the model, nested inserts to any
// depth.
//
// Contract: the work and the memory grow with the faces placed, whatever the file claims:
// copies of blocks that hold no faces are not walked, and the inserts of model space stop
// being placed (each refused whole, with a note) once they would place more than
// PLACED_FACE_LIMIT faces in all. Refused with a note, never followed: an insert of a block
// that contains it (directly or through others) and an insert of a block the file does not
// define. Faces of blocks that no model-space insert places are counted in the report.
// faceLimit lowers PLACED_FACE_LIMIT for a caller that must stay quick (a fuzzer's harness).
#pragma once

#include <cstdint>
#include <vector>

#include "dxf/blocks/block_table.h"
#include "dxf/face_store.h"
#include "model/model_report.h"

constexpr int64_t PLACED_FACE_LIMIT = int64_t(1) << 23;
// The report's count of the faces that no model-space insert places.
constexpr const char* UNPLACED_FACES = "faces in blocks no insert places";
constexpr const char* UNPLACED_LINES = "lines in blocks no insert places";
constexpr int32_t ARRAY_LIMIT = 32767;  // columns or rows of an insert's array, as DXF stores them

void placeInserts(BlockTable& blocks, std::vector<InsertEntity>& modelInserts, FaceStore& store,
                  ModelReport& report, int64_t faceLimit = PLACED_FACE_LIMIT);
