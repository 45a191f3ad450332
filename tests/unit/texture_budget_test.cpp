// The budget shared by the textures of one model: textures are made while their pixels fit what
// is left; one that does not fit is refused and costs nothing, so a smaller one after it may
// still be made.
#include <gtest/gtest.h>

#include <cstdint>

#include "image/texture_budget.h"

namespace {

TEST(TextureBudget, TexturesAreMadeWhileTheirPixelsFitWhatIsLeft) {
    struct Step {
        uint64_t bytes;
        bool fits;
        uint64_t remaining;  // afterwards, charged when it fitted
    };
    const Step steps[] = {
        {40, true, 60}, {61, false, 60}, {60, true, 0}, {1, false, 0}, {0, true, 0},
        {UINT64_MAX, false, 0},
    };
    TextureBudget budget(100);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bytes);
        EXPECT_EQ(budget.fits(step.bytes), step.fits);
        if (budget.fits(step.bytes)) budget.charge(step.bytes);
        EXPECT_EQ(budget.remaining(), step.remaining);
    }
}

}  // namespace
