// SDL backend: keeping the graphics driver from ending the process.
//
// Implements: readyForGraphics, and keepXErrors (called when SDL's video starts).
// Does not: look at the driver's name; the address-space figures below were measured with
// Mesa's llvmpipe, the driver of machines without a GPU, and are safe for the others.
//
// Under an address-space limit glibc's malloc gives each thread that allocates an arena of its
// own, 64 MB of address space each; a driver that starts a thread per core (llvmpipe: up to
// 16) then finds its allocations failing and dies inside itself (SIGSEGV, abort) when the
// context is made. One arena, and fewer driver threads where the limit is tight, let the same
// driver work in a fraction of the space.
#include <X11/Xlib.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/backend.h"

namespace platform {

namespace {

constexpr uint64_t MB = uint64_t(1) << 20;
// Measured (ulimit -v, a window and a one-face model, 15 cores): with one arena 700 MB and more
// worked with llvmpipe's 15 threads, 400 MB with one thread, 300 MB with none.
constexpr uint64_t ONE_DRIVER_THREAD_BELOW = 768 * MB;
constexpr uint64_t LEAST_ADDRESS_SPACE = 512 * MB;

int keepXError(Display* display, XErrorEvent* error) {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "plexara: the X server refused a request (%s; request %d.%d)\n", text,
                 error->request_code, error->minor_code);
    return 0;
}

}  // namespace

bool readyForGraphics(const char*& why) {
    struct rlimit limit = {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    const uint64_t space = limit.rlim_cur;
    if (space < LEAST_ADDRESS_SPACE) {
        static std::string reason;
        reason = "Cannot start: the graphics driver needs at least " +
                 std::to_string(LEAST_ADDRESS_SPACE / MB) + " MB of address space, and this process may have " +
                 std::to_string(space / MB) + " MB (ulimit -v)";
        why = reason.c_str();
        return false;
    }
    mallopt(M_ARENA_MAX, 1);
    // The user's own choice of threads stands.
    if (space < ONE_DRIVER_THREAD_BELOW) setenv("LP_NUM_THREADS", "1", 0);
    return true;
}

namespace sdl {

void keepXErrors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") XSetErrorHandler(keepXError);
}

}  // namespace sdl

}  // namespace platform
