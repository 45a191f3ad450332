// The opened-model reader on arbitrary bytes, texture pass included (no image file exists, so
// a layer that names one only gets a note).
#include "fuzz_input_file.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/model.dxf", data, size);
    OpenRequest request;
    request.path = "data/model.dxf";
    ShownModel shown(request);
    const DxfModel& model = shown.model;
    // What the report claims is what the table holds.
    long faces = 0;
    for (const Layer& layer : model.layers) {
        if (layer.looks.size() != static_cast<size_t>(layer.faceCount)) std::abort();
        faces += layer.faceCount;
    }
    if (model.report.error.empty() && faces != model.report.faces) std::abort();
    return 0;
}
