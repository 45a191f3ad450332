// The texture pass over the named layers. (Filled in when texture creation lands.)
#include "model/dxf_model.h"
#include "model/layer_texture.h"

void DxfModel::assignLayerTextures() {}

bool loadLayerTexture(const char*, uint32_t&) { return false; }
