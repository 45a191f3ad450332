// The sizes the image decoders accept, shared by both of them.
#pragma once

#include <cstdint>

// Pictures whose decoded samples (declared width × height × bytes per pixel) would need more
// than this are refused, whatever the file holds.
constexpr uint64_t MAX_IMAGE_BYTES = 256ull << 20;

// No side limit: the picture is decoded at its own size.
constexpr int32_t UNLIMITED_SIDE = INT32_MAX;
