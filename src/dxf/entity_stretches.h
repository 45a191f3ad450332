// Where a model's entities can be cut into stretches that threads read each on their own: at a
// code-0 line that starts an entity standing alone, not one of those that continue the entity
// before them (VERTEX and SEQEND after a POLYLINE, ATTRIB after an INSERT).
//
// Contract: pure and safe on any bytes. A cut is a guess from two lines: a "0" line followed by
// a line that cannot be a group code (it holds a letter) is a code line, unless the file is
// broken there. The reader confirms every cut by arriving at it pair by pair from the stretch
// before; see entityStretches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The starts of up to `count` stretches of text[0, size): 0 first, then ascending offsets, each
// the start of a "0" code line (blanks on either side, a sign, any number of zeros, LF or CR LF)
// whose next line names an entity standing alone; each the first such within CUT_WINDOW bytes
// after an equal share of the bytes. Fewer where a share has no such line there (it lies in one
// long entity, as a polyface mesh of a million vertices), never two alike. Only the bytes
// around the shares are looked at.
constexpr size_t CUT_WINDOW = size_t(1) << 18;
std::vector<size_t> entityStretches(const char* text, size_t size, size_t count);

// The same over a file of `size` bytes read through `readAt` (up to `size` bytes at `offset`
// into `into`; how many it read), so that only the windows are read.
using ReadAt = size_t (*)(const void* source, uint64_t offset, char* into, size_t size);
std::vector<uint64_t> entityStretches(ReadAt readAt, const void* source, uint64_t size, size_t count);

// Whether the entity type named by a value line (without its line end) may start a stretch.
bool startsStretch(const char* type, size_t length);
