// Lets a unit test make the program's nothrow allocations of one size fail.
#pragma once

#include <cstddef>

namespace testing_alloc {
// Every `new (std::nothrow)` of exactly this many bytes returns null until cleared with 0.
void failNothrowAllocationsOf(std::size_t size);
}
