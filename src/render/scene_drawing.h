// The scene on screen: its 150-slot table in immediate mode (solid, wire-frame and face
// normals), each named slot with the texture its name spells.
//
// Contract: made and drawn with the model's GL context current; the model outlives it and its
// table does not change while it draws.
#pragma once

#include "render/layer_textures.h"

class DxfModel;

class SceneDrawing {
public:
    // With the texture pass (boxes for the images that fail) when the reading left it due.
    SceneDrawing(DxfModel& model, bool withTexturePass);
    // Without one: slots draw untextured until their surfaces are set in textures.
    explicit SceneDrawing(const DxfModel& model) : model(model) {}
    SceneDrawing(const SceneDrawing&) = delete;
    SceneDrawing& operator=(const SceneDrawing&) = delete;

    // Each leaves texturing on, as the frame expects.
    void drawSolid() const;
    void drawWire() const;
    void drawNormals() const;

    LayerTextures textures;

private:
    const DxfModel& model;
};
