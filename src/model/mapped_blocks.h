// Big blocks of plain values in mappings of their own: the face arrays and an opened model's
// arrays of a value per face or per entity. A mapping grows by moving its page tables (mremap)
// instead of copying, and from HUGE_PAGE_BYTES on it asks for transparent huge pages, which
// spare the kernel a page fault for each 4 KB the block's writer first touches: a model read on
// every core made such faults on every thread at once, and they were a fifth of its reading.
//
// Contract: mapBlock gives at least `bytes` (1 or more) of zeroed, writable memory, starting at
// a huge page's boundary, or null; growMappedBlock gives a block of grownBytes keeping the first
// `bytes` of `block` (which it releases), or null (then `block` stays); unmapBlock releases a
// block of `bytes`. Every size is the one the block was made or grown with. Where there are no
// mappings (Windows) MAPPED_BLOCKS is false and none of them is to be called.
#pragma once

#include <cstddef>

#if __has_include(<sys/mman.h>)
constexpr bool MAPPED_BLOCKS = true;
#else
constexpr bool MAPPED_BLOCKS = false;
#endif

// Smaller blocks stay on the heap: its blocks cost less to make.
constexpr size_t MAPPED_BYTES = size_t(1) << 21;
// Every mapped block. A huge page is resident once its first byte is touched, so a block's last
// one holds up to 2 MB past what is written: at most as much again, and less the larger the
// block. Small pages cost more: a reading on every core cuts a 1M-face file into stretches of
// 2 to 4 MB of faces, whose page faults and freeing took a quarter of its time.
constexpr size_t HUGE_PAGE_BYTES = MAPPED_BYTES;

// The mapping that holds `bytes`: whole huge pages.
constexpr size_t mappingSize(size_t bytes) { return (bytes + MAPPED_BYTES - 1) & ~(MAPPED_BYTES - 1); }

void* mapBlock(size_t bytes);
void* growMappedBlock(void* block, size_t bytes, size_t grownBytes);
void unmapBlock(void* block, size_t bytes);
