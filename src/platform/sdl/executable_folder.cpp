// SDL backend: where the program's executable is.
//
// Implements: the executable's folder, as SDL finds it (on Linux from /proc/self/exe, so
// symbolic links to the program are followed to the real file), asked once and kept.
// Does not: need SDL to be initialised.
#include <string>

#include "platform/sdl/backend.h"

namespace platform {

const char* executableFolder() {
    static const std::string folder = [] {
        char* path = SDL_GetBasePath();
        std::string text = path ? path : "";
        SDL_free(path);
        return text;
    }();
    return folder.c_str();
}

}  // namespace platform
