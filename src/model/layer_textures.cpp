// The texture pass over the named layers: a layer's name, '_' read as '.', names its image in
// data/; a layer without a usable image is drawn white and the user is told which one.
#include <cstring>

#include "image/texture.h"
#include "model/dxf_model.h"
#include "model/layer_textures.h"
#include "platform/platform.h"

namespace {

constexpr int DOT_SEARCH_LIMIT = 257;  // positions 0 to 256
constexpr int EXTENSION_LENGTH = 5;
constexpr int NAME_LIMIT = 266;        // so that "data/" + name always fits the path
constexpr int PATH_CAPACITY = 272;     // 271 characters and the terminator

void underscoresToDots(char* name) {
    for (char* c = name; *c; ++c) {
        if (*c == '_') *c = '.';
    }
}

// The text after the first dot, at most 5 characters, lower-cased; empty without a dot.
void extensionOf(const char* name, char extension[EXTENSION_LENGTH + 1]) {
    extension[0] = '\0';
    for (int i = 0; i < DOT_SEARCH_LIMIT && name[i]; ++i) {
        if (name[i] != '.') continue;
        int n = 0;
        for (const char* c = name + i + 1; n < EXTENSION_LENGTH && *c; ++c, ++n) {
            extension[n] = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
        }
        extension[n] = '\0';
        return;
    }
}

}  // namespace

bool loadLayerTexture(const char* name, uint32_t& texture) {
    if (std::strlen(name) > NAME_LIMIT) return false;
    char extension[EXTENSION_LENGTH + 1];
    extensionOf(name, extension);
    char path[PATH_CAPACITY];
    std::strcpy(path, "data/");
    std::strcat(path, name);
    if (std::strcmp(extension, "bmp") == 0) return createMipmapTextureFromBmp(path, &texture);
    if (std::strcmp(extension, "jpg") == 0 || std::strcmp(extension, "jpeg") == 0) {
        return createMipmapTextureFromJpeg(path, &texture);
    }
    return false;
}

void DxfModel::assignLayerTextures() {
    for (Layer& layer : layers) {
        if (!layer.textured) continue;  // free slots and the unnamed slot
        underscoresToDots(layer.name);
        if (loadLayerTexture(layer.name, layer.texture)) continue;
        layer.textured = false;
        for (float& c : layer.colour) c = 1.0f;
        platform::messageBox("Nenajdena textura", layer.name, platform::Buttons::ok,
                             platform::Icon::none, platform::Owner::none);
    }
}
