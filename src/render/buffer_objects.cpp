// Finding the buffer-object entry points of the current context.
#include "render/buffer_objects.h"

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

const char* glText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

template <typename Procedure>
void find(Procedure& procedure, const char* name, const char* suffix) {
    procedure = reinterpret_cast<Procedure>(platform::glProcedure((std::string(name) + suffix).c_str()));
}

}  // namespace

bool versionAtLeast(const char* version, int major, int minor) {
    if (!version) return false;
    int foundMajor = 0, foundMinor = 0;
    const char* c = version;
    if (*c < '0' || *c > '9') return false;
    while (*c >= '0' && *c <= '9') foundMajor = foundMajor * 10 + (*c++ - '0');
    if (*c++ != '.' || *c < '0' || *c > '9') return false;
    while (*c >= '0' && *c <= '9') foundMinor = foundMinor * 10 + (*c++ - '0');
    return foundMajor > major || (foundMajor == major && foundMinor >= minor);
}

bool hasExtension(const char* extensions, const char* name) {
    if (!extensions || !*name) return false;
    size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        bool starts = at == extensions || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

BufferProcedures findBufferProcedures() {
    BufferProcedures procedures;
    // With no context current glGetString gives null: nothing is offered.
    const char* version = glText(GL_VERSION);
    if (!version) return procedures;
    const char* suffix = nullptr;
    if (versionAtLeast(version, 1, 5))
        suffix = "";
    else if (hasExtension(glText(GL_EXTENSIONS), "GL_ARB_vertex_buffer_object"))
        suffix = "ARB";
    if (suffix) {
        find(procedures.genBuffers, "glGenBuffers", suffix);
        find(procedures.deleteBuffers, "glDeleteBuffers", suffix);
        find(procedures.bindBuffer, "glBindBuffer", suffix);
        find(procedures.bufferData, "glBufferData", suffix);
        find(procedures.mapBuffer, "glMapBuffer", suffix);
        find(procedures.unmapBuffer, "glUnmapBuffer", suffix);
    }
    if (versionAtLeast(version, 1, 2)) find(procedures.drawRangeElements, "glDrawRangeElements", "");
    return procedures;
}
