// The GL calls beyond 1.1 that GL tests make by name (buffer objects): Linux's libGL exports
// them, Windows' opengl32 exports GL 1.1 only, so here they are the current context's own,
// fetched through the platform layer at each call.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/platform.h"

namespace {

template <typename Procedure>
Procedure current(const char* name) {
    return reinterpret_cast<Procedure>(platform::glProcedure(name));
}

}  // namespace

extern "C" {

GLboolean APIENTRY glIsBuffer(GLuint buffer) {
    auto call = current<PFNGLISBUFFERPROC>("glIsBuffer");
    return call ? call(buffer) : GL_FALSE;
}

void APIENTRY glGenBuffers(GLsizei count, GLuint* buffers) {
    if (auto call = current<PFNGLGENBUFFERSPROC>("glGenBuffers")) call(count, buffers);
}

void APIENTRY glDeleteBuffers(GLsizei count, const GLuint* buffers) {
    if (auto call = current<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers")) call(count, buffers);
}

void APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
    if (auto call = current<PFNGLBINDBUFFERPROC>("glBindBuffer")) call(target, buffer);
}

void APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (auto call = current<PFNGLBUFFERDATAPROC>("glBufferData")) call(target, size, data, usage);
}

}  // extern "C"
