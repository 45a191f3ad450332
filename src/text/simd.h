// Which vector instructions the text scanners may use, decided once for the whole program: the
// fast paths that read sixteen bytes at a time exist only where PLEXARA_SSE2 is 1, and every
// caller has a plain path for the rest.
//
// The program is built for the baseline x86-64 (SSE2). Where the compiler can build single
// functions for more (GCC and clang on x86), PLEXARA_WIDE_TARGETS is 1: functions marked
// PLEXARA_WIDE are built for AVX2 with BMI and run only where simd::wideTarget() says the CPU has
// them, the caller keeping a baseline form beside each.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLEXARA_SSE2 1
#else
#define PLEXARA_SSE2 0
#endif

#if PLEXARA_SSE2 && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#define PLEXARA_WIDE_TARGETS 1
#define PLEXARA_WIDE [[gnu::target("avx2,bmi,bmi2,popcnt")]]
#define PLEXARA_SSSE3 [[gnu::target("ssse3")]]
#else
#define PLEXARA_WIDE_TARGETS 0
#endif

namespace simd {

// The CPU runs the PLEXARA_WIDE functions, and PLEXARA_SIMD_BASELINE is not set in the
// environment (which keeps the baseline forms, so that tests can compare both on one machine).
// Decided at the first call.
bool wideTarget();
// The CPU runs the PLEXARA_WIDE functions, whatever the environment says.
bool wideTargetSupported();

}  // namespace simd
