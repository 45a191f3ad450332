// TEMPORARY, see gl_stub_context.h. Also stands in for the SDL backend's message box and clock.
#include "gl_stub_context.h"

#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
}  // namespace

bool openStubGlContext(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("gl test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    return context && SDL_GL_MakeCurrent(window, context) == 0;
}

void closeStubGlContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
}

namespace platform {
Answer showSystemMessageBox(const char* text, const char* caption, Buttons, Icon, Owner) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return Answer::ok;
}
bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return true;
}
bool queryPerformanceCounter(int64_t& count) {
    count = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}
uint32_t timeGetTime() { return SDL_GetTicks(); }
}  // namespace platform
