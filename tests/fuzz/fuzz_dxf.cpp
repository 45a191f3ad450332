// The DXF reader on arbitrary bytes, texture pass included (no image file exists, so it only
// shows its boxes).
#include "fake_platform.h"
#include "fuzz_input_file.h"
#include "model/dxf_model.h"
#include "state/flags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/1.dxf", data, size);
    fake::state().boxes.clear();
    fake::state().calls.clear();
    sceneError = false;
    {
        DxfModel model("data/1.dxf");
        if (model.file) std::abort();  // closed on every path
    }
    return 0;
}
