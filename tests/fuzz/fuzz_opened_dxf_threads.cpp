// The opened-model reader on arbitrary bytes, on one thread and on several: both readings must
// leave the same model (layers, faces, looks, report), whatever the bytes.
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
           a.skipped == b.skipped && a.notes == b.notes;
}

bool sameLayer(const Layer& a, const Layer& b) {
    return a.fullName == b.fullName && std::strcmp(a.name, b.name) == 0 && a.faceCount == b.faceCount &&
           a.hasTableColour == b.hasTableColour && std::memcmp(a.tableColour, b.tableColour, 3) == 0 &&
           std::memcmp(a.facesBegin, b.facesBegin, static_cast<size_t>(a.faceCount) * sizeof(Face)) == 0 &&
           a.looks.size() == b.looks.size() &&
           std::memcmp(a.looks.data(), b.looks.data(), a.looks.size() * sizeof(FaceLook)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/model.dxf", data, size);
    DxfModel* one = nullptr;
    DxfModel* many = nullptr;
    read(one, 1);
    read(many, 3);
    bool same = sameReport(one->report, many->report) && one->layers.size() == many->layers.size();
    for (size_t i = 0; same && i < one->layers.size(); ++i) same = sameLayer(one->layers[i], many->layers[i]);
    delete one;
    delete many;
    if (!same) std::abort();
    return 0;
}
