// Fuzzes the JPEG decoder through a real file, as the program reads it: at the picture's own
// size, and within a small side limit so that most inputs also go through libjpeg's reduced
// scales and the averaging after them.
#include <cstdlib>

#include "fake_platform.h"
#include "fuzz_input_file.h"
#include "image/image_decode.h"

namespace {
constexpr int32_t SMALL_SIDE_LIMIT = 7;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();  // boxes are only recorded; keep the record from growing
    writeFuzzInput("data/layer.jpg", data, size);
    for (int32_t limit : {UNLIMITED_SIDE, SMALL_SIDE_LIMIT}) {
        JpegImage* image = decodeJpeg("data/layer.jpg", limit);
        if (image) {
            std::free(image->pixels);
            std::free(image);
        }
    }
    return 0;
}
