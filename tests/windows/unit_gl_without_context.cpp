// The unit tests run the program's GL calls with no context current. There Linux's libGL
// answers glGetError with GL_NO_ERROR, while Windows' opengl32 answers GL_INVALID_OPERATION,
// which the program rightly takes for a failed upload. So in the Windows unit tests the
// program's glGetError (called through the import table entry of opengl32's) answers as on
// Linux; the GL tests, which have a context, keep opengl32's own.
#include <GL/gl.h>

namespace {
GLenum APIENTRY noErrorWithoutContext() { return GL_NO_ERROR; }
}  // namespace

extern "C" {
// The name the linker resolves a dllimport call of glGetError to; defined here, the import
// library's entry is not taken.
GLenum(APIENTRY* __imp_glGetError)() = noErrorWithoutContext;
}
