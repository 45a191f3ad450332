// The opened-model reader on arbitrary bytes, texture pass included (no image file exists, so
// a layer that names one only gets a note). Inserts may place far fewer faces than a viewer
// allows: a few hundred bytes that place the viewer's millions would take each run seconds,
// and the limit's own paths are the same at any size.
#include "fuzz_input_file.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"

constexpr int64_t FUZZ_PLACED_FACE_LIMIT = int64_t(1) << 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/model.dxf", data, size);
    OpenRequest request;
    request.path = "data/model.dxf";
    request.placedFaceLimit = FUZZ_PLACED_FACE_LIMIT;
    ShownModel shown(request);
    const DxfModel& model = shown.model;
    // What the report claims is what the table holds.
    long faces = 0;
    for (const Layer& layer : model.layers) {
        if (layer.looks.size() != static_cast<size_t>(layer.faceCount)) std::abort();
        faces += layer.faceCount;
    }
    if (model.report.error.empty() && faces != model.report.faces) std::abort();
    // Every text names a slot of the table and glyphs that are stored, one after the other.
    size_t glyphs = 0;
    for (const ModelText& text : model.texts.texts) {
        if (text.slot < 0 || text.slot >= model.slotCount() || text.firstGlyph != glyphs) std::abort();
        glyphs += text.glyphCount;
    }
    if (glyphs != model.texts.glyphs.size()) std::abort();
    return 0;
}
