#include "image/row_sink.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

RowSink::~RowSink() {
    std::free(pixels);
    std::free(columnStart);
    std::free(sums);
    std::free(scratch);
}

bool RowSink::start(int32_t width, int32_t height, int pixelBytes, int32_t sideLimit) {
    assert(width >= 1 && height >= 1 && sideLimit >= 1 && !pixels);
    inW = width;
    inH = height;
    components = pixelBytes;
    outW = width < sideLimit ? width : sideLimit;
    outH = height < sideLimit ? height : sideLimit;
    averaging = outW != inW || outH != inH;
    // calloc: a large block comes as fresh zero pages, so rows a decoder never reaches (the
    // pixels a run-length BMP skips) cost no resident memory until they are read.
    pixels = static_cast<uint8_t*>(
        std::calloc(static_cast<size_t>(outW) * static_cast<size_t>(outH), components));
    if (!pixels || !averaging) return pixels != nullptr;

    const size_t samples = static_cast<size_t>(outW) * components;
    columnStart = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (static_cast<size_t>(outW) + 1)));
    sums = static_cast<uint64_t*>(std::calloc(samples, sizeof(uint64_t)));
    scratch = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(inW) * components));
    if (!columnStart || !sums || !scratch) return false;
    for (int64_t k = 0; k <= outW; ++k)  // ceil(k × inW / outW)
        columnStart[k] = static_cast<int32_t>((k * inW + outW - 1) / outW);
    return true;
}

int32_t RowSink::outputRow(int32_t y) const {
    return static_cast<int32_t>(static_cast<int64_t>(y) * outH / inH);
}

uint8_t* RowSink::row(int32_t y) {
    assert(pixels && y >= 0 && y < inH);
    if (!averaging) return pixels + static_cast<size_t>(y) * inW * components;
    addPendingRow();
    std::memset(scratch, 0, static_cast<size_t>(inW) * components);
    pendingRow = y;
    return scratch;
}

void RowSink::put(int32_t x, int32_t y, const uint8_t* pixel) {
    assert(pixels && x >= 0 && x < inW && y >= 0 && y < inH);
    if (!averaging) {
        std::memcpy(pixels + (static_cast<size_t>(y) * inW + x) * components, pixel, components);
        return;
    }
    gather(outputRow(y));
    uint64_t* sum = sums + static_cast<size_t>(static_cast<int64_t>(x) * outW / inW) * components;
    for (int k = 0; k < components; ++k) sum[k] += pixel[k];
}

// Makes outRow the row being gathered, finishing the one before.
void RowSink::gather(int32_t outRow) {
    if (outRow == sumsRow) return;
    finishOutputRow();
    sumsRow = outRow;
}

void RowSink::addPendingRow() {
    if (pendingRow < 0) return;
    gather(outputRow(pendingRow));
    const uint8_t* in = scratch;
    uint64_t* sum = sums;
    for (int32_t ox = 0; ox < outW; ++ox, sum += components) {
        for (int32_t x = columnStart[ox]; x < columnStart[ox + 1]; ++x)
            for (int k = 0; k < components; ++k) sum[k] += *in++;
    }
    pendingRow = -1;
}

// Each output sample is the mean of its input pixels, black ones (never filled) included.
void RowSink::finishOutputRow() {
    if (sumsRow < 0) return;
    const int64_t firstRow = (static_cast<int64_t>(sumsRow) * inH + outH - 1) / outH;
    const int64_t endRow = (static_cast<int64_t>(sumsRow + 1) * inH + outH - 1) / outH;
    uint8_t* out = pixels + static_cast<size_t>(sumsRow) * outW * components;
    uint64_t* sum = sums;
    for (int32_t ox = 0; ox < outW; ++ox) {
        const uint64_t count = static_cast<uint64_t>(columnStart[ox + 1] - columnStart[ox]) *
                               static_cast<uint64_t>(endRow - firstRow);
        for (int k = 0; k < components; ++k, ++sum) {
            *out++ = static_cast<uint8_t>((*sum + count / 2) / count);
            *sum = 0;
        }
    }
    sumsRow = -1;
}

uint8_t* RowSink::take() {
    if (averaging && pixels) {
        addPendingRow();
        finishOutputRow();
    }
    uint8_t* result = pixels;
    pixels = nullptr;
    return result;
}
