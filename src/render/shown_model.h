// The model the program shows, as Files names it: the scene data/1.dxf, or the opened model with
// its images from beside it and from the data folder; read, and then given the one drawing that
// fits it, chosen here once: the scene's immediate mode or an opened model's arrays.
//
// Contract: made with the GL context current that it is drawn on, and deleted with it still
// current (the drawing's textures and buffers go first, then the model).
#pragma once

#include <string>
#include <variant>

#include "model/dxf_model.h"
#include "render/opened_drawing.h"
#include "render/scene_drawing.h"

class ShownModel {
public:
    // The scene read from path. withTexturePass false: read without a GL context (no textures).
    ShownModel(const char* scenePath, bool withTexturePass);
    // An opened model; one that could not be read, or one read without its texture pass (no
    // GL context), draws nothing.
    explicit ShownModel(const OpenRequest& request);
    ShownModel(const ShownModel&) = delete;
    ShownModel& operator=(const ShownModel&) = delete;

    // An opened model read without its texture pass (on a thread with no GL context) given its
    // drawing, here on the context it is drawn on; one that could not be read stays without.
    void makeOpenedDrawing(const OpenRequest& request);

    // Each as the frame expects GL left: texturing on.
    void draw() const;
    void drawWire() const;
    void drawNormals() const;
    // An opened model's faces a frame draws at most, the nearest first (0: all it sees).
    void limitFaces(size_t budget);

    // An opened model's drawing; null for the scene and for an opened model that draws nothing.
    const OpenedDrawing* openedDrawing() const { return std::get_if<OpenedDrawing>(&drawing); }
    // What the slots are drawn with; null where there is no drawing.
    const LayerTextures* textures() const;
    // A slot as the tools report it: its surface, and "textured" as the texture pass left it,
    // or where no pass ran, whether one would look at the slot (the scene's named slots).
    const LayerTextures::Surface& surfaceOf(int slot) const;
    bool reportedTextured(int slot) const;

    DxfModel model;

private:
    std::variant<std::monostate, SceneDrawing, OpenedDrawing> drawing;
};

// Null when there is no memory for it. withTexturePass false: read without a GL context.
ShownModel* newShownModel(bool withTexturePass = true);

// A model file read as an opened model, with the program's own files from dataFolder: what a
// file dropped on the window and a file read again become. Null when there is no memory for it.
ShownModel* newOpenedModel(const std::string& path, const std::string& dataFolder, bool withTexturePass = true);

// Why the opened model could not be read, for the user; empty for the scene and for a model
// that was read.
std::string openingError(const DxfModel& model);
inline std::string openingError(const ShownModel& shown) { return openingError(shown.model); }
