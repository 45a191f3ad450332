// Work that falls into parts, shared out over the cores: the calling thread and up to one thread
// a core more take the parts in turn, in their order, until none is left.
//
// Contract: job(data, part) is called once for each part from 0 to parts - 1, on whichever
// thread takes it; shareWork returns once every call has returned. A part is taken only after
// every part before it has been, so a part may wait for one before it (never for one after).
// Where no thread can be made the calling thread does them all.
#pragma once

#include <cstddef>

// The cores this process may run on (at least 1).
size_t coreCount();

void shareWork(size_t parts, void (*job)(void* data, size_t part), void* data);
