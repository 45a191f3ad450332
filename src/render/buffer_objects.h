// Vertex buffer objects where the current context has them: GL 1.5, or an older GL with
// ARB_vertex_buffer_object (the same calls under ARB names). The program links GL 1.1 only, so
// the entry points come from the platform layer.
#pragma once

#include <GL/gl.h>
// Where GL/gl.h does not bring the extensions header itself (mingw-w64).
#include <GL/glext.h>

struct BufferProcedures {
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    // Writing into a buffer without a host copy; where they are missing, data goes by bufferData.
    PFNGLMAPBUFFERPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFERPROC unmapBuffer = nullptr;
    // GL 1.2; without it glDrawElements, which makes the driver scan the indices for their range.
    PFNGLDRAWRANGEELEMENTSPROC drawRangeElements = nullptr;

    bool buffersAvailable() const { return genBuffers && deleteBuffers && bindBuffer && bufferData; }
};

// What the current context offers; with no context current, nothing.
BufferProcedures findBufferProcedures();

// GL_VERSION text ("4.5 (Compatibility Profile) Mesa ...", "1.4.0") is at least major.minor.
bool versionAtLeast(const char* version, int major, int minor);
// name is one of the blank-separated words of a GL_EXTENSIONS text.
bool hasExtension(const char* extensions, const char* name);
