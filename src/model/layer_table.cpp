// The layer table: 150 fixed slots, each with its growing face array.
#include <GL/gl.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "model/dxf_model.h"

bool Layer::addFace(const Face& face) {
    if (faceCount == INT32_MAX) return false;
    if (facesEnd == capacityEnd) {
        size_t size = static_cast<size_t>(facesEnd - facesBegin);
        size_t grown = size == 0 ? 1 : size * 2;
        // Faces are plain values: moving the block is the copy the growth rule asks for.
        void* storage = std::realloc(facesBegin, grown * sizeof(Face));
        if (!storage) return false;
        facesBegin = static_cast<Face*>(storage);
        facesEnd = facesBegin + size;
        capacityEnd = facesBegin + grown;
    }
    *facesEnd++ = face;
    ++faceCount;
    return true;
}

Layer::~Layer() { std::free(facesBegin); }

int DxfModel::findLayer(const char* name) const {
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (layers[i].textured && std::strncmp(layers[i].name, name, LAYER_NAME_LENGTH) == 0) return i;
    return NO_LAYER;
}

int DxfModel::claimLayer(const char* name) {
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (layers[i].faceCount != 0) continue;
        std::strncpy(layers[i].name, name, LAYER_NAME_LENGTH);
        layers[i].name[LAYER_NAME_LENGTH] = '\0';
        layers[i].textured = true;
        return i;
    }
    return NO_LAYER;
}

int DxfModel::unnamedLayer() const {
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!layers[i].textured) return i;
    return NO_LAYER;
}

DxfModel::~DxfModel() {
    // Texture name 0 is ignored by GL; skipping it keeps a model read without a context (the
    // texture pass never ran) away from GL altogether.
    for (Layer& layer : layers)
        if (layer.textured && layer.texture != 0) glDeleteTextures(1, &layer.texture);
    std::free(buffer);
    std::free(spare.buffer);
    // Each Layer releases its face storage in its own destructor, after this body.
}
