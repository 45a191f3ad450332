// Models packed with gzip: read as the DXF text inside, through the same reading as any model;
// a packed file cut short or damaged is refused with the reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "model/dxf_model.h"
#include "test_dxf_text.h"

namespace {

using namespace dxf_text;

// One triangle as three x, y, z corners, nine numbers in all.
const std::vector<double> TRIANGLE = {0, 0, 0, 1, 0, 0, 1, 1, 0};

std::string gzipped(const std::string& text) {
    z_stream stream = {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream. Its upper bound lets one deflate call with
    // Z_FINISH take the whole text and end the stream.
    std::string packed(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cut to the bytes really written, or the spare zeros would follow the gzip trailer.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

TEST(GzipModel, ReadAsTheTextInside) {
    const std::string model = entities(face(TRIANGLE, {{8, "A"}}) + face(TRIANGLE, {{8, "B"}}));
    const std::string packed = gzipped(model);
    const std::string half = model.substr(0, model.size() / 2);
    // The damaged case keeps 12 bytes, the 10-byte gzip header and two of the deflate data,
    // overwrites the next 40 and resumes at 52, so the length is unchanged. The packed model must
    // hold at least 52 bytes, or substr throws.
    const struct {
        const char* name;
        std::string bytes;
        long faces;
        const char* error;  // the end of report.error; "" when read
    } cases[] = {
        {"packed", packed, 2, ""},
        {"two members, as gzip writes appended files", gzipped(half) + gzipped(model.substr(half.size())), 2, ""},
        {"cut short", packed.substr(0, packed.size() / 2), 0, ": it is not a whole gzip file (cut short, or damaged)"},
        {"damaged", packed.substr(0, 12) + std::string(40, 'x') + packed.substr(52), 0,
         ": it is not a whole gzip file (cut short, or damaged)"},
        {"packed nothing", gzipped(""), 0, ": the file is empty"},
    };
    for (const auto& c : cases) {
        Opened opened = open(c.bytes);
        EXPECT_EQ(opened.report().faces, c.faces) << c.name;
        const std::string& error = opened.report().error;
        const std::string wanted = c.error;
        // The size test comes first because the unsigned subtraction would wrap on a shorter
        // error. An empty ending matches any error, so readable cases need the check below as
        // well.
        EXPECT_TRUE(error.size() >= wanted.size() && error.compare(error.size() - wanted.size(), wanted.size(), wanted) == 0)
            << c.name << ": " << error;
        if (!*c.error) {
            EXPECT_TRUE(error.empty()) << c.name << ": " << error;
        }
    }
}

}  // namespace
