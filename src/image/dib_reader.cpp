// Our DIB (BMP) reader: the whole file is read into memory, its headers are checked against the
// file's size, and the picture is converted to packed RGB rows, bottom row first (a top-down
// file is read from its last row), through a RowSink that averages a picture over the side
// limit down as it goes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/image_decode.h"
#include "image/image_limits.h"
#include "image/row_sink.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// Enough for the largest image we accept at 32 bits plus headers; the rest of a bigger file
// cannot hold anything we would read.
constexpr uint64_t MAX_FILE_BYTES = 2 * MAX_IMAGE_BYTES;

constexpr uint32_t CORE_HEADER_SIZE = 12;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t FILE_HEADER_SIZE = 14;

enum Compression : uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3 };

void showError(const char* text) {
    platform::messageBox(text, "Error", platform::Buttons::ok, platform::Icon::none,
                         platform::Owner::focus);
}

void showOpenError(const char* path) {
    const char* format = "Failed to open DIB file %s.\n";
    size_t size = std::strlen(format) + std::strlen(path) + 1;
    char* text = static_cast<char*>(std::malloc(size));
    if (!text) {
        showError("Out of memory.");
        return;
    }
    std::snprintf(text, size, format, path);
    showError(text);
    std::free(text);
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The file's bytes, owned.
class FileBytes {
public:
    enum Result { ok, cannotOpen, outOfMemory };

    FileBytes() = default;
    ~FileBytes() { std::free(data); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    Result read(const char* path) {
        FILE* file = platform::openRegularFile(path);
        if (!file) return cannotOpen;
        Result result = readOpen(file);
        std::fclose(file);
        return result;
    }

    uint8_t* data = nullptr;
    uint64_t size = 0;

private:
    Result readOpen(FILE* file) {
        // A first byte proves the file readable (a directory opens but does not read).
        if (std::fgetc(file) == EOF) return cannotOpen;
        if (std::fseek(file, 0, SEEK_END) != 0) return cannotOpen;
        long end = std::ftell(file);
        if (end <= 0 || std::fseek(file, 0, SEEK_SET) != 0) return cannotOpen;
        uint64_t wanted = static_cast<uint64_t>(end);
        if (wanted > MAX_FILE_BYTES) wanted = MAX_FILE_BYTES;
        data = static_cast<uint8_t*>(std::malloc(wanted));
        if (!data) return outOfMemory;
        size = std::fread(data, 1, wanted, file);
        return size == 0 ? cannotOpen : ok;
    }
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;  // mask >> shift

    void setMask(uint32_t m) {
        mask = m;
        shift = 0;
        if (m == 0) return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        max = m;
    }
    uint8_t value(uint32_t pixel) const {
        if (max == 0) return 0;
        uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct DibLayout {
    int32_t width = 0;
    int32_t height = 0;  // rows, always positive
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = rgb;
    Channel red, green, blue;
    uint8_t palette[256][3] = {};  // red, green, blue
    uint32_t paletteCount = 0;
    uint64_t pixelOffset = 0;
};

enum class Refusal { none, unknownFormat, conversion, outOfMemory };

bool supportedDepth(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool compressionFits(uint32_t compression, uint32_t bits) {
    switch (compression) {
    case rgb: return true;
    case rle8: return bits == 8;
    case rle4: return bits == 4;
    case bitFields: return bits == 16 || bits == 32;
    default: return false;
    }
}

void setDefaultMasks(DibLayout& dib) {
    if (dib.bits == 16) {
        dib.red.setMask(0x7C00);
        dib.green.setMask(0x03E0);
        dib.blue.setMask(0x001F);
    } else {
        dib.red.setMask(0xFF0000);
        dib.green.setMask(0x00FF00);
        dib.blue.setMask(0x0000FF);
    }
}

// Reads the header at `start` (file header already consumed when hasFileHeader).
Refusal readHeader(const FileBytes& file, uint64_t start, bool hasFileHeader, DibLayout& dib) {
    if (file.size < start + 4) return Refusal::conversion;
    const uint8_t* h = file.data + start;
    uint32_t headerSize = le32(h);
    if (headerSize != CORE_HEADER_SIZE && headerSize != INFO_HEADER_SIZE) return Refusal::unknownFormat;
    if (file.size < start + headerSize) return Refusal::conversion;

    uint32_t planes, entrySize, tableCount;
    int64_t height;
    if (headerSize == CORE_HEADER_SIZE) {
        dib.width = le16(h + 4);
        height = le16(h + 6);
        planes = le16(h + 8);
        dib.bits = le16(h + 10);
        entrySize = 3;
        tableCount = dib.bits <= 8 ? 1u << dib.bits : 0;
    } else {
        dib.width = static_cast<int32_t>(le32(h + 4));
        height = static_cast<int32_t>(le32(h + 8));
        planes = le16(h + 12);
        dib.bits = le16(h + 14);
        dib.compression = le32(h + 16);
        uint32_t used = le32(h + 32);
        entrySize = 4;
        tableCount = used ? used : (dib.bits <= 8 ? 1u << dib.bits : 0);
    }
    if (planes != 1 || !supportedDepth(dib.bits) || !compressionFits(dib.compression, dib.bits))
        return Refusal::conversion;
    if (dib.width <= 0 || height == 0) return Refusal::conversion;
    dib.topDown = height < 0;
    if (dib.topDown && dib.compression != rgb && dib.compression != bitFields)
        return Refusal::conversion;  // run-length data is always stored bottom-up
    height = height < 0 ? -height : height;
    if (height > INT32_MAX) return Refusal::conversion;
    dib.height = static_cast<int32_t>(height);

    uint64_t tableStart = start + headerSize;
    setDefaultMasks(dib);
    if (dib.compression == bitFields) {
        if (file.size < tableStart + 12) return Refusal::conversion;
        dib.red.setMask(le32(file.data + tableStart));
        dib.green.setMask(le32(file.data + tableStart + 4));
        dib.blue.setMask(le32(file.data + tableStart + 8));
        tableStart += 12;
    }

    uint64_t tableBytes = static_cast<uint64_t>(tableCount) * entrySize;
    if (hasFileHeader) {
        dib.pixelOffset = le32(file.data + 10);
        if (dib.pixelOffset < tableStart || dib.pixelOffset > file.size) return Refusal::conversion;
        // A table that claims more entries than there is room for before the pixels is read
        // only as far as it goes.
        uint64_t room = (dib.pixelOffset - tableStart) / entrySize;
        if (tableCount > room) tableCount = static_cast<uint32_t>(room);
    } else {
        if (tableBytes > file.size - tableStart) return Refusal::conversion;
        dib.pixelOffset = tableStart + tableBytes;
    }

    if (dib.bits <= 8) {
        dib.paletteCount = tableCount < 256 ? tableCount : 256;
        for (uint32_t i = 0; i < dib.paletteCount; ++i) {
            const uint8_t* entry = file.data + tableStart + static_cast<uint64_t>(i) * entrySize;
            dib.palette[i][0] = entry[2];
            dib.palette[i][1] = entry[1];
            dib.palette[i][2] = entry[0];
        }
    }
    return Refusal::none;
}

void putIndex(const DibLayout& dib, uint32_t index, uint8_t* out) {
    // Indices past the table come out black rather than reading past it.
    if (index >= dib.paletteCount) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    std::memcpy(out, dib.palette[index], 3);
}

void convertRow(const DibLayout& dib, const uint8_t* in, uint8_t* out) {
    for (int32_t x = 0; x < dib.width; ++x, out += 3) {
        switch (dib.bits) {
        case 1: putIndex(dib, (in[x >> 3] >> (7 - (x & 7))) & 1, out); break;
        case 4: putIndex(dib, (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15, out); break;
        case 8: putIndex(dib, in[x], out); break;
        case 24:
            out[0] = in[3 * x + 2];
            out[1] = in[3 * x + 1];
            out[2] = in[3 * x];
            break;
        default: {
            uint32_t pixel = dib.bits == 16 ? le16(in + 2 * x) : le32(in + 4 * x);
            out[0] = dib.red.value(pixel);
            out[1] = dib.green.value(pixel);
            out[2] = dib.blue.value(pixel);
        }
        }
    }
}

bool decodeUncompressed(const FileBytes& file, const DibLayout& dib, RowSink& sink) {
    uint64_t usedBytes = (static_cast<uint64_t>(dib.width) * dib.bits + 7) / 8;
    uint64_t stride = (usedBytes + 3) / 4 * 4;
    // The last row may lack its alignment fill; nothing beyond its pixels is read.
    uint64_t needed = stride * (static_cast<uint64_t>(dib.height) - 1) + usedBytes;
    if (needed > file.size - dib.pixelOffset) return false;
    for (int32_t row = 0; row < dib.height; ++row) {
        uint64_t fileRow = dib.topDown ? dib.height - 1 - row : row;
        convertRow(dib, file.data + dib.pixelOffset + fileRow * stride, sink.row(row));
    }
    return true;
}

// Run-length data (4 or 8 bits), rows bottom-up. Pixels the data skips stay black. A file of a
// few bytes can declare hundreds of megabytes of such pixels, so each pixel the data does give
// goes to the sink on its own: over the side limit straight into the averaged block (no
// full-size one exists), within it into a calloc'd block whose skipped rows stay unbacked.
bool decodeRunLength(const FileBytes& file, const DibLayout& dib, RowSink& sink) {
    const uint8_t* data = file.data + dib.pixelOffset;
    uint64_t size = file.size - dib.pixelOffset;
    bool four = dib.compression == rle4;
    uint64_t x = 0, y = 0, pos = 0;
    // Some writers run on over the row's alignment fill; what lies past the row is dropped.
    auto put = [&](uint32_t index) {
        if (x < static_cast<uint64_t>(dib.width)) {
            uint8_t colour[3];
            putIndex(dib, index, colour);
            sink.put(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
        }
        ++x;
    };

    while (pos + 2 <= size) {
        uint32_t count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            if (y >= static_cast<uint64_t>(dib.height)) return false;
            for (uint32_t i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (pos + 2 > size) return false;
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
            if (x > static_cast<uint64_t>(dib.width) || y > static_cast<uint64_t>(dib.height))
                return false;
        } else {
            uint64_t bytes = four ? (value + 1) / 2 : value;
            if (bytes > size - pos || y >= static_cast<uint64_t>(dib.height)) return false;
            for (uint32_t i = 0; i < value; ++i) {
                uint8_t byte = data[pos + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? byte & 15 : byte >> 4) : byte);
            }
            pos += (bytes + 1) / 2 * 2;  // absolute runs are padded to 16 bits
        }
    }
    // Data that stops without its end marker is accepted only once every row is done.
    return y >= static_cast<uint64_t>(dib.height);
}

void showRefusal(Refusal refusal) {
    switch (refusal) {
    case Refusal::unknownFormat: showError("Unknown DIB file format."); break;
    case Refusal::outOfMemory: showError("Out of memory."); break;
    default: showError("Image file conversion error."); break;
    }
}

RgbImage* decodeLayout(const FileBytes& file, const DibLayout& dib, int32_t sideLimit) {
    uint64_t declaredBytes = static_cast<uint64_t>(dib.width) * 3 * static_cast<uint64_t>(dib.height);
    RowSink sink;
    if (declaredBytes > MAX_IMAGE_BYTES || !sink.start(dib.width, dib.height, 3, sideLimit)) {
        showRefusal(Refusal::outOfMemory);
        return nullptr;
    }
    bool decoded = dib.compression == rle8 || dib.compression == rle4
                       ? decodeRunLength(file, dib, sink)
                       : decodeUncompressed(file, dib, sink);
    if (!decoded) {
        showRefusal(Refusal::conversion);
        return nullptr;
    }
    RgbImage* image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
    if (!image) {
        showRefusal(Refusal::outOfMemory);
        return nullptr;
    }
    image->width = sink.outWidth();
    image->height = sink.outHeight();
    image->pixels = sink.take();
    return image;
}

}  // namespace

RgbImage* readDib(const char* path) { return readDib(path, UNLIMITED_SIDE); }

RgbImage* readDib(const char* path, int32_t sideLimit) {
    FileBytes file;
    switch (file.read(path)) {
    case FileBytes::cannotOpen: showOpenError(path); return nullptr;
    case FileBytes::outOfMemory: showRefusal(Refusal::outOfMemory); return nullptr;
    case FileBytes::ok: break;
    }
    bool hasFileHeader = file.size >= 2 && file.data[0] == 'B' && file.data[1] == 'M';
    if (hasFileHeader && file.size < FILE_HEADER_SIZE) {
        showRefusal(Refusal::conversion);
        return nullptr;
    }
    DibLayout dib;
    Refusal refusal = readHeader(file, hasFileHeader ? FILE_HEADER_SIZE : 0, hasFileHeader, dib);
    if (refusal != Refusal::none) {
        showRefusal(refusal);
        return nullptr;
    }
    return decodeLayout(file, dib, sideLimit);
}
