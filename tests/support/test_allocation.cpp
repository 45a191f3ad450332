// Replaces the nothrow operator new of the test binaries so a test can refuse one size.
#include "test_allocation.h"

#include <new>

namespace {
std::size_t refusedSize = 0;
}

namespace testing_alloc {
void failNothrowAllocationsOf(std::size_t size) { refusedSize = size; }
}  // namespace testing_alloc

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (refusedSize != 0 && size == refusedSize) return nullptr;
    return ::operator new(size);
}
