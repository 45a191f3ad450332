// An opened model's file read on several threads: the sections before the entities on the
// calling thread, the ENTITIES section cut into stretches (entity_stretches.h) each read on a
// thread of its own by the same entity readers, and the stretches taken over in file order, so
// that the model is exactly what one reading of the file makes, whatever the number of threads.
//
// Contract: only a regular file of at least `fromBytes` is read so, with two threads or more.
// For anything else, and for a file whose stretches cannot stand for one reading (see
// EntityReader::readStretch), readOnThreads returns false with the model as it found it and the
// file back at its start: the caller reads it on one thread. An entity kind's reader needs no
// edit for this: what it keeps goes through its EntityContext, which absorb takes over.
#pragma once

#include <cstdint>
#include <cstdio>

class DxfModel;

// The threads an opened model is read with: PLEXARA_READ_THREADS when it is set to 1 to 256
// (for measuring), else every core this process may run on.
int readThreads();

// True when the file was read so; then `readWell` says whether the reading succeeded (when not,
// report.error says why). placedFaceLimit: as EntityReader takes it (0: the reader's own).
bool readOnThreads(FILE* source, DxfModel& model, int threads, uint64_t fromBytes, bool& readWell,
                   int64_t placedFaceLimit = 0);
