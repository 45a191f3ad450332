// Blocks in mappings of their own.
#include "model/mapped_blocks.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>

#include <cstdint>

namespace {

void adviseHugePages(void* block, size_t bytes) {
    // A hint: without it, small pages.
    if (bytes >= HUGE_PAGE_BYTES) madvise(block, mappingSize(bytes), MADV_HUGEPAGE);
}

}  // namespace

void* mapBlock(size_t bytes) {
    // A huge page's more than needed, so that the block can start at a boundary of one (the
    // kernel does not always place a mapping so); the ends around it are given back.
    size_t size = mappingSize(bytes);
    void* mapped = mmap(nullptr, size + MAPPED_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t block = (start + MAPPED_BYTES - 1) & ~uintptr_t(MAPPED_BYTES - 1);
    if (block > start) munmap(mapped, block - start);
    if (block - start < MAPPED_BYTES) munmap(reinterpret_cast<void*>(block + size), MAPPED_BYTES - (block - start));
    adviseHugePages(reinterpret_cast<void*>(block), bytes);
    return reinterpret_cast<void*>(block);
}

void* growMappedBlock(void* block, size_t bytes, size_t grownBytes) {
    void* grown = mremap(block, mappingSize(bytes), mappingSize(grownBytes), MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) return nullptr;
    adviseHugePages(grown, grownBytes);
    return grown;
}

void unmapBlock(void* block, size_t bytes) { munmap(block, mappingSize(bytes)); }

#else

void* mapBlock(size_t) { return nullptr; }
void* growMappedBlock(void*, size_t, size_t) { return nullptr; }
void unmapBlock(void*, size_t) {}

#endif
