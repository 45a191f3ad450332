// The layer table of a model and the reader that fills it from a DXF text file.
//
// Contract: the constructor reads the whole file and never holds it in memory; it is safe on
// any input (lines are read into fixed buffers, every face is bounds-checked). Failures are
// reported in message boxes and in sceneError; the table keeps what was read before a failure.
// Ownership: the model owns its 150 layers; each layer owns its face storage and, while
// `textured` is set after construction, its GL texture.
#pragma once

#include <cstdint>
#include <cstdio>

struct Face {
    float vertices[4][3];  // corners 1 to 4 (group codes 10.. to 13..)
    float normal[3];       // unit normal of corners 1 to 3, or zero for a degenerate face
};

class Layer {
public:
    Layer() = default;
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Appends a copy; capacity grows 0→1→2→4→8… False when storage cannot grow (nothing changes).
    bool addFace(const Face& face);
    int capacity() const { return static_cast<int>(capacityEnd - facesBegin); }

    Face* facesBegin = nullptr;  // storage
    Face* facesEnd = nullptr;    // end of the used part
    Face* capacityEnd = nullptr; // end of the capacity
    int32_t faceCount = 0;
    char name[32] = {};
    uint32_t texture = 0;
    float colour[4] = {0, 0, 0, 0};
    bool textured = false;
};

constexpr int LAYER_COUNT = 150;
constexpr int NO_LAYER = -1;

class DxfModel {
public:
    explicit DxfModel(const char* path);
    ~DxfModel();  // deletes the textures of textured slots, then releases face storage
    DxfModel(const DxfModel&) = delete;
    DxfModel& operator=(const DxfModel&) = delete;

    int findLayer(const char* name) const;  // NO_LAYER when none
    int claimLayer(const char* name);
    int unnamedLayer() const;

    // The texture pass over the named slots (layer names spell image files).
    void assignLayerTextures();

    // Drawing (needs a current GL context).
    void draw() const;
    void drawWire() const;
    void drawNormals() const;

    Layer layers[LAYER_COUNT];
    FILE* file = nullptr;
    char line[100] = {};
    int32_t firstGroupCode = 0;

    // Reading steps; public so that tests and the fuzz harness can drive them.
    bool readLine();
    bool readInteger();
    bool readFloat(float& value);
    void readFace();
};
