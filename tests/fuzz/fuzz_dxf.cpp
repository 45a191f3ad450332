// The DXF reader on arbitrary bytes, texture pass included (no image file exists, so it only
// shows its boxes).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "fake_platform.h"
#include "fuzz_input_file.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "state/flags.h"

namespace {

// open() takes the lowest free descriptor: the same one before and after a reading that closed
// its file.
int lowestFreeDescriptor() {
    int descriptor = open("/dev/null", O_RDONLY);
    if (descriptor >= 0) close(descriptor);
    return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/1.dxf", data, size);
    fake::state().boxes.clear();
    fake::state().calls.clear();
    sceneError = false;
    int freeBefore = lowestFreeDescriptor();
    { ShownModel scene("data/1.dxf", true); }  // with its texture pass, as the viewer reads it
    if (lowestFreeDescriptor() != freeBefore) std::abort();  // the file closed on every path
    return 0;
}
