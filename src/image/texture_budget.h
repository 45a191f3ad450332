// An allowance of texture pixels shared by a run of texture creations (the texture pass of one
// model), so that many large images together cannot take the machine's memory: a texture is
// made only while its pixels, as uploaded, fit what is left, and is charged with them once made.
#pragma once

#include <cassert>
#include <cstdint>

// The layer textures of one model: 1 GB of RGB as uploaded, 21 textures at the side limit; GL
// keeps them in at most about 1.8 GB (4 bytes a texel, a third more for the mip levels).
constexpr uint64_t LAYER_TEXTURE_BUDGET = 1ull << 30;

class TextureBudget {
public:
    explicit TextureBudget(uint64_t bytes) : whole(bytes), left(bytes) {}

    bool fits(uint64_t bytes) const { return bytes <= left; }
    // Only what fits (a texture that failed is not charged).
    void charge(uint64_t bytes) {
        assert(fits(bytes));
        left -= bytes;
    }
    uint64_t remaining() const { return left; }
    uint64_t total() const { return whole; }

private:
    uint64_t whole;
    uint64_t left;
};
