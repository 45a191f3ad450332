// An opened model on screen: the images its layer names spell, from beside the model or the data
// folder, and its faces and segments as vertex arrays made once (face_arrays.h, line_arrays.h).
//
// Contract: made and drawn with the model's GL context current, which must still be current when
// it goes (its textures and buffers go with it). The model outlives it.
#pragma once

#include "model/dxf_model.h"
#include "render/face_arrays.h"
#include "render/line_arrays.h"
#include "render/layer_textures.h"

class OpenedDrawing {
public:
    // The texture pass and the arrays; a model that cannot be put in arrays draws nothing, with
    // a note in its report.
    OpenedDrawing(DxfModel& model, const OpenRequest& request);
    OpenedDrawing(const OpenedDrawing&) = delete;
    OpenedDrawing& operator=(const OpenedDrawing&) = delete;

    // The layers the model shows (layerShown) alone; the segments are lines in the solid and the
    // wire-frame alike.
    void drawSolid() const {
        arrays.drawSolid(model.layerShown.data(), model.layerShown.size());
        lines.draw(model.layerShown.data(), model.layerShown.size());
    }
    void drawWire() const {
        arrays.drawWire(model.layerShown.data(), model.layerShown.size());
        lines.draw(model.layerShown.data(), model.layerShown.size());
    }
    void drawNormals() const { arrays.drawNormals(model.layerShown.data(), model.layerShown.size()); }

    LayerTextures textures;  // before the arrays, which draw with them
    FaceArrays arrays;
    LineArrays lines;

private:
    const DxfModel& model;
};
