// Fuzzes the JPEG decoder through a real file, as the program reads it.
#include <cstdlib>

#include "fake_platform.h"
#include "fuzz_input_file.h"
#include "image/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();  // boxes are only recorded; keep the record from growing
    writeFuzzInput("data/layer.jpg", data, size);
    JpegImage* image = decodeJpeg("data/layer.jpg");
    if (image) {
        std::free(image->pixels);
        std::free(image);
    }
    return 0;
}
