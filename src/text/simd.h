// Which vector instructions the text scanners may use, decided once for the whole program: the
// fast paths that read sixteen bytes at a time exist only where PLEXARA_SSE2 is 1, and every
// caller has a plain path for the rest.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLEXARA_SSE2 1
#else
#define PLEXARA_SSE2 0
#endif
