// An opened model's faces as vertex arrays, made once when the model is read and drawn with one
// call per group of faces that look alike (one texture, or one colour): from vertex buffer
// objects where the context has them, else from GL 1.1 client arrays.
//
// Cost per face: the solid's four corners, 28 bytes each (position, normal, texture coordinate as
// two shorts), 112 bytes, and its two triangles' six 4-byte indices, 24 bytes; the wire-frame's
// edges, up to four pairs of indices, 32 bytes; the normal line, two positions, 24 bytes. At most
// 192 bytes a face in all. With buffer objects each array's host copy is freed as soon as it is
// uploaded, so the host holds at most the corners and the wire-frame indices (144 bytes a face)
// while building and nothing afterwards; with client arrays the host copy is what is drawn.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/buffer_objects.h"

class Layer;

class FaceArrays {
public:
    FaceArrays() = default;
    ~FaceArrays();  // deletes the buffer objects: the context that built them must be current
    FaceArrays(const FaceArrays&) = delete;
    FaceArrays& operator=(const FaceArrays&) = delete;

    // Turns the layers' faces into arrays, after the texture pass (textures decide the groups).
    // Buffer objects need a current context that has them; otherwise the arrays stay on the host.
    // False when memory runs out or there are more faces than one draw call takes (MAX_FACES):
    // then nothing is kept and nothing is drawn.
    bool build(const std::deque<Layer>& layers);

    // Each as the model drawing leaves GL: texturing on; the solid drawing white, the normals
    // yellow; no array enabled and no buffer bound.
    void drawSolid() const;
    void drawWire() const;
    void drawNormals() const;

    bool inBufferObjects() const { return cornerBuffer != 0; }
    size_t groupCount() const { return groups.size(); }

    // Corner indices of all faces must fit one 32-bit index and one draw call's count.
    static constexpr size_t MAX_FACES = INT32_MAX / 8;

    // Faces drawn together: a textured layer's under white, or untextured faces of one colour.
    struct Group {
        bool textured;
        GLuint texture;
        uint8_t rgb[3];
        uint32_t firstFace;  // in the corner array, which holds the groups one after the other
        uint32_t faceCount;
    };

private:
    // A host array; freed with its owner or when uploaded.
    struct HostBlock {
        void* data = nullptr;
        size_t bytes = 0;
        HostBlock() = default;
        ~HostBlock() { release(); }
        HostBlock(const HostBlock&) = delete;
        HostBlock& operator=(const HostBlock&) = delete;
        bool allocate(size_t size);
        void release();
    };

    bool buildArrays(const std::deque<Layer>& layers);
    bool keep(HostBlock& block, GLenum target, GLuint& buffer);
    void releaseAll();

    // Where an array starts for the gl*Pointer calls: an offset into the bound buffer, or the
    // host copy's address.
    uintptr_t useArray(GLuint buffer, const HostBlock& block) const;
    uintptr_t useElements(GLuint buffer, const HostBlock& block) const;
    void unbind() const;
    void drawRange(GLenum mode, size_t firstVertex, size_t vertexCount, uintptr_t indices,
                   size_t firstIndex, size_t indexCount) const;

    BufferProcedures gl;
    bool toBuffers = false;
    std::vector<Group> groups;
    size_t faceTotal = 0;
    size_t wireIndexCount = 0;
    // Client arrays (host copies), or buffer objects (names, host copies freed).
    HostBlock corners, solidIndices, wireIndices, normalLines;
    GLuint cornerBuffer = 0, solidIndexBuffer = 0, wireIndexBuffer = 0, normalBuffer = 0;
};
