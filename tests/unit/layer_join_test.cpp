// Layers read apart joined into one by moving their pages: every face in its place, whatever the
// parts' sizes and where they fall against the pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/dxf_model.h"

namespace {

Face numbered(int64_t n) {
    Face face = {};
    for (int k = 0; k < 4; ++k)
        for (int axis = 0; axis < 3; ++axis) face.vertices[k][axis] = static_cast<float>(n * 12 + k * 3 + axis);
    face.normal[0] = static_cast<float>(n);
    return face;
}

bool holds(const Face& face, int64_t n) {
    Face expected = numbered(n);
    return std::memcmp(&face, &expected, sizeof(Face)) == 0;
}

TEST(LayerJoin, PartsOfAnySizeJoinInOrder) {
    const std::vector<std::vector<int>> cases = {
        {40000, 1, 70000, 35000, 0, 123457},  // phases all over the page, an empty part
        {34953, 34953},                       // parts just under the mapped size
        {200000},                             // one part
        {1, 1, 1, 40000},                     // tiny parts first: moved to mappings of their own
        {69, 68, 40000, 4096},
    };
    for (const std::vector<int>& sizes : cases) {
        SCOPED_TRACE(::testing::PrintToString(sizes));
        std::vector<Layer> parts(sizes.size());
        std::vector<Layer*> pointers;
        int64_t next = 0;
        size_t at = 0;
        bool shifted = true;
        for (size_t i = 0; i < sizes.size(); ++i) {
            for (int f = 0; f < sizes[i]; ++f) ASSERT_TRUE(parts[i].addFace(numbered(next++)));
            shifted = parts[i].shiftForJoin(at % 4096) && shifted;
            at += static_cast<size_t>(sizes[i]) * sizeof(Face);
            pointers.push_back(&parts[i]);
        }
        ASSERT_TRUE(shifted);
        Layer joined;
        bool large = at >= (size_t(1) << 21);
        ASSERT_EQ(joined.joinShifted(pointers), large);
        if (!large) continue;
        ASSERT_EQ(joined.faceCount, next);
        ASSERT_EQ(joined.facesEnd - joined.facesBegin, next);
        for (int64_t n = 0; n < next; ++n)
            ASSERT_TRUE(holds(joined.facesBegin[n], n)) << "face " << n;
        for (const Layer& part : parts) EXPECT_EQ(part.faceCount, 0);
    }
}

TEST(LayerJoin, ALayerWithFacesOrSmallPartsIsLeftAsItWas) {
    Layer part;
    for (int f = 0; f < 50000; ++f) ASSERT_TRUE(part.addFace(numbered(f)));
    ASSERT_TRUE(part.shiftForJoin(0));
    Layer holding;
    ASSERT_TRUE(holding.addFace(numbered(7)));
    std::vector<Layer*> parts = {&part};
    EXPECT_FALSE(holding.joinShifted(parts));
    EXPECT_EQ(holding.faceCount, 1);
    EXPECT_EQ(part.faceCount, 50000);
    EXPECT_TRUE(holds(part.facesBegin[49999], 49999));
    EXPECT_FALSE(part.shiftForJoin(4096));  // less than a page only
}

}  // namespace
