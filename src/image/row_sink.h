// Where a decoder puts the rows of a picture: a block of the picture's own size, or, for a
// picture wider or taller than a side limit, a block of at most the limit on each side into
// which the rows are averaged as they arrive, so that the full-size picture is never in memory.
#pragma once

#include <cstdint>

class RowSink {
public:
    RowSink() = default;
    ~RowSink();
    RowSink(const RowSink&) = delete;
    RowSink& operator=(const RowSink&) = delete;

    // For a picture of width × height pixels (both at least 1) of pixelBytes bytes each; a
    // side over sideLimit (at least 1) comes out at sideLimit. False when the memory cannot be
    // had.
    bool start(int32_t width, int32_t height, int pixelBytes, int32_t sideLimit);

    // A decoder fills the picture in one of two ways, rows in ascending order either way;
    // whatever it never fills stays black.
    // Row y to be filled whole (width × components bytes, black), each row asked for once.
    uint8_t* row(int32_t y);
    // One pixel, for decoders that skip: x ascending within a row, each pixel at most once.
    void put(int32_t x, int32_t y, const uint8_t* pixel);

    // The finished block of outWidth() × outHeight() pixels, rows in the order given; the
    // caller frees it with free(). Null before start().
    uint8_t* take();

    int32_t outWidth() const { return outW; }
    int32_t outHeight() const { return outH; }

private:
    int32_t outputRow(int32_t y) const;
    void gather(int32_t outRow);
    void addPendingRow();
    void finishOutputRow();

    int32_t inW = 0, inH = 0, outW = 0, outH = 0;
    int components = 0;  // bytes per pixel
    uint8_t* pixels = nullptr;  // the result
    bool averaging = false;
    // Averaging only: output column ox takes input columns columnStart[ox] to
    // columnStart[ox + 1] - 1, and output row oy the input rows y with y × outH / inH = oy.
    int32_t* columnStart = nullptr;
    uint64_t* sums = nullptr;    // per sample of the output row being gathered
    int32_t sumsRow = -1;        // that output row
    uint8_t* scratch = nullptr;  // the input row handed out by row(), added on the next call
    int32_t pendingRow = -1;
};
