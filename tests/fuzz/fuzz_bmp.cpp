// Fuzzes the BMP reader through a real file, as the program reads it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake_platform.h"
#include "image/image_decode.h"

namespace {

// One file per process, rewritten for every input and removed at exit.
struct InputFile {
    std::string path = "/tmp/plexara_fuzz_bmp_" + std::to_string(getpid()) + ".bmp";
    ~InputFile() { std::remove(path.c_str()); }
};

const std::string& inputPath() {
    static const InputFile file;
    return file.path;
}

bool writeInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();  // boxes are only recorded; keep the record from growing
    if (!writeInput(data, size)) return 0;
    RgbImage* image = decodeBmp(inputPath().c_str());
    if (image) {
        std::free(image->pixels);
        std::free(image);
    }
    return 0;
}
