// The choice between the baseline and the wide forms of the scanners.
#include "text/simd.h"

#include <cstdlib>

namespace {

bool chooseWide() { return simd::wideTargetSupported() && !std::getenv("PLEXARA_SIMD_BASELINE"); }

}  // namespace

bool simd::wideTargetSupported() {
#if PLEXARA_WIDE_TARGETS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool simd::wideTarget() {
    static const bool wide = chooseWide();
    return wide;
}
