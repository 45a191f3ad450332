// The opened-model reader on arbitrary bytes, on one thread and on several: both readings must
// leave the same model (layers, faces, looks, segments, texts, report), whatever the bytes.
#include <cstdlib>
#include <cstring>

#include "fuzz_input_file.h"
#include "model/dxf_model.h"

namespace {

void read(DxfModel*& model, int threads) {
    OpenRequest request;
    request.path = "data/model.dxf";
    request.withTexturePass = false;
    request.threads = threads;
    request.threadedFrom = 0;
    model = new DxfModel(request);
}

bool sameReport(const ModelReport& a, const ModelReport& b) {
    return a.error == b.error && a.faces == b.faces && a.hasBounds == b.hasBounds &&
           std::memcmp(a.boundsMin, b.boundsMin, sizeof a.boundsMin) == 0 &&
           std::memcmp(a.boundsMax, b.boundsMax, sizeof a.boundsMax) == 0 && a.facesBySource == b.facesBySource &&
           a.skipped == b.skipped && a.notes == b.notes && a.segments == b.segments &&
           a.segmentsBySource == b.segmentsBySource;
}

bool sameSegments(const std::vector<Segment>& a, const std::vector<Segment>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].ends, b[i].ends, sizeof a[i].ends) != 0 || std::memcmp(a[i].rgb, b[i].rgb, sizeof a[i].rgb) != 0)
            return false;
    return true;
}

bool sameLayer(const Layer& a, const Layer& b) {
    return a.fullName == b.fullName && std::strcmp(a.name, b.name) == 0 && a.faceCount == b.faceCount &&
           a.hasTableColour == b.hasTableColour && std::memcmp(a.tableColour, b.tableColour, 3) == 0 &&
           (a.faceCount == 0 ||
            std::memcmp(a.facesBegin, b.facesBegin, static_cast<size_t>(a.faceCount) * sizeof(Face)) == 0) &&
           a.looks.size() == b.looks.size() &&
           (a.looks.empty() || std::memcmp(a.looks.data(), b.looks.data(), a.looks.size() * sizeof(FaceLook)) == 0) &&
           sameSegments(a.segments, b.segments);
}

bool sameTexts(const ModelTexts& a, const ModelTexts& b) {
    if (a.texts.size() != b.texts.size() || a.glyphs.size() != b.glyphs.size()) return false;
    for (size_t i = 0; i < a.texts.size(); ++i) {
        const ModelText &x = a.texts[i], &y = b.texts[i];
        if (x.slot != y.slot || x.text != y.text || x.firstGlyph != y.firstGlyph || x.glyphCount != y.glyphCount ||
            std::memcmp(x.insert, y.insert, sizeof x.insert) != 0 || x.height != y.height)
            return false;
    }
    return a.glyphs.empty() || std::memcmp(a.glyphs.data(), b.glyphs.data(), a.glyphs.size() * sizeof(TextGlyph)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/model.dxf", data, size);
    DxfModel* one = nullptr;
    DxfModel* many = nullptr;
    read(one, 1);
    read(many, 3);
    bool same = sameReport(one->report, many->report) && one->layers.size() == many->layers.size() &&
                sameTexts(one->texts, many->texts);
    for (size_t i = 0; same && i < one->layers.size(); ++i) same = sameLayer(one->layers[i], many->layers[i]);
    delete one;
    delete many;
    if (!same) std::abort();
    return 0;
}
