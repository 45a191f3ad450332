// Big blocks in mappings of their own: what a vector or a face array held stays held as it moves
// from the heap to a mapping and from one mapping to a bigger one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "model/dxf_model.h"
#include "model/mapped_blocks.h"

namespace {

TEST(MappedBlocks, AVectorKeepsItsValuesAcrossTheHeapAndMappings) {
    // 4-byte values past 2 MB (heap to mapping) and 16-byte ones past 8 MB (mapping to mapping).
    FilledVector<uint32_t> numbers;
    for (uint32_t n = 0; n < 3'000'000; ++n) numbers.push_back(n * 7);
    for (uint32_t n = 0; n < 3'000'000; ++n) ASSERT_EQ(numbers[n], n * 7) << n;
    FilledVector<EntityRecord> records;
    for (uint32_t n = 0; n < 600'000; ++n) records.push_back({n, n + 1, static_cast<uint16_t>(n), true});
    records.resize(700'000);  // the room beyond is left as the block gave it
    for (uint32_t n = 0; n < 600'000; ++n) ASSERT_EQ(records[n].insertPath, n + 1) << n;
    FilledVector<EntityRecord> copy = records;
    ASSERT_EQ(copy.size(), 700'000u);
    EXPECT_EQ(copy[599'999].handle, 599'999u);
    decltype(records)().swap(records);  // given back, with the copy untouched
    EXPECT_EQ(copy[12'345].type, 12'345);
}

TEST(MappedBlocks, ABlockIsZeroedAlignedAndKeptAsItGrows) {
    if (!MAPPED_BLOCKS) GTEST_SKIP() << "no mappings here";
    const size_t bytes = 3 * MAPPED_BYTES + 100;
    auto* block = static_cast<unsigned char*>(mapBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % MAPPED_BYTES, 0u);
    for (size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(block[i], 0) << i;
    for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<unsigned char>(i * 31 + 7);
    auto* grown = static_cast<unsigned char*>(growMappedBlock(block, bytes, 5 * bytes));
    ASSERT_NE(grown, nullptr);
    for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(grown[i], static_cast<unsigned char>(i * 31 + 7)) << i;
    EXPECT_EQ(grown[5 * bytes - 1], 0);
    unmapBlock(grown, 5 * bytes);
}

}  // namespace
