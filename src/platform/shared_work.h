// Work that falls into independent parts, shared out over the cores: the calling thread and up
// to one thread a core more take the parts in turn until none is left.
//
// Contract: job(data, part) is called once for each part from 0 to parts - 1, on whichever
// thread takes it; shareWork returns once every call has returned. The parts must not depend
// on each other's order. Where no thread can be made the calling thread does them all.
#pragma once

#include <cstddef>

// The cores this process may run on (at least 1).
size_t coreCount();

void shareWork(size_t parts, void (*job)(void* data, size_t part), void* data);
