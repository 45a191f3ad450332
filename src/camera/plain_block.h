// What the ray trees keep their items in: plain blocks grown by doubling, so that a failed
// growth is a result (false, the block as it was), not an exception; and the test of an item's
// points, which the trees leave out when any value is not finite.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdlib>

template <typename T>
bool reserve(T*& block, size_t& capacity, size_t need) {
    if (need <= capacity) return true;
    size_t grown = capacity < 64 ? 64 : capacity;
    while (grown < need) grown *= 2;
    void* moved = std::realloc(block, grown * sizeof(T));
    if (!moved) return false;
    block = static_cast<T*>(moved);
    capacity = grown;
    return true;
}

template <size_t N>
bool finite(const float (&points)[N][3]) {
    for (const auto& point : points)
        for (float v : point)
            if (!std::isfinite(v)) return false;
    return true;
}
