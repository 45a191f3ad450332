// The texture passes over a model's layers: the scene's and an opened model's.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/texture.h"
#include "image/texture_budget.h"
#include "model/dxf_model.h"
#include "render/layer_textures.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/recorded_box.h"
#include "platform/terminal_text.h"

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

enum class ImageKind { none, bmp, jpeg };

ImageKind imageKindOf(const char* name) {
    char extension[EXTENSION_LENGTH + 1];
    extensionOf(name, extension);
    if (std::strcmp(extension, "bmp") == 0) return ImageKind::bmp;
    if (std::strcmp(extension, "jpg") == 0 || std::strcmp(extension, "jpeg") == 0) return ImageKind::jpeg;
    return ImageKind::none;
}

// The decoder is chosen by the name's extension; the path says where the file is.
bool loadImageTexture(const char* path, const char* name, uint32_t& texture, TextureBudget* budget) {
    switch (imageKindOf(name)) {
    case ImageKind::bmp: return createMipmapTextureFromBmp(path, &texture, budget);
    case ImageKind::jpeg: return createMipmapTextureFromJpeg(path, &texture, budget);
    case ImageKind::none: break;
    }
    return false;
}

// While an opened model's images load, the boxes their decoders would show are kept as text.
std::vector<std::string>* keptBoxes = nullptr;

platform::Answer keepBox(const char* text, const char* caption, platform::Buttons buttons,
                         platform::Icon, platform::Owner) {
    if (keptBoxes) keptBoxes->push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
    return platform::unattendedAnswer(buttons);
}

bool fileExists(const std::string& path) {
    FILE* file = platform::openRegularFile(path.c_str());
    if (file) std::fclose(file);
    return file != nullptr;
}

}  // namespace

bool loadLayerTexture(const char* name, uint32_t& texture, TextureBudget* budget) {
    if (std::strlen(name) > NAME_LIMIT) return false;
    char path[PATH_CAPACITY];
    std::strcpy(path, "data/");
    std::strcat(path, name);
    return loadImageTexture(path, name, texture, budget);
}

bool loadLayerTexture(const char* folder, const char* name, uint32_t& texture, TextureBudget* budget) {
    std::string path = std::string(folder) + name;
    return loadImageTexture(path.c_str(), name, texture, budget);
}

LayerTextures::~LayerTextures() {
    for (Surface& surface : surfaces)
        if (surface.textured && surface.texture != 0) glDeleteTextures(1, &surface.texture);
}

void LayerTextures::assignScene(DxfModel& model) {
    surfaces.assign(model.layers.size(), Surface());
    passed = true;
    TextureBudget budget(LAYER_TEXTURE_BUDGET);  // one for the whole pass
    for (int slot = 0; slot < model.slotCount(); ++slot) {
        Layer& layer = model.layers[slot];
        Surface& surface = surfaces[static_cast<size_t>(slot)];
        if (!layer.named) continue;  // free slots and the unnamed slot
        underscoresToDots(layer.name);
        surface.textured = loadLayerTexture(layer.name, surface.texture, &budget);
        if (surface.textured) continue;
        for (float& c : surface.colour) c = 1.0f;
        platform::messageBox("Nenajdena textura", layer.name, platform::Buttons::ok,
                             platform::Icon::none, platform::Owner::none);
    }
}

void LayerTextures::assignOpened(DxfModel& model, const std::string& modelFolder, const std::string& dataFolder) {
    surfaces.assign(model.layers.size(), Surface());
    passed = true;
    TextureBudget budget(LAYER_TEXTURE_BUDGET);  // one for the whole pass
    for (int slot = 0; slot < model.slotCount(); ++slot) {
        const Layer& layer = model.layers[slot];
        Surface& surface = surfaces[static_cast<size_t>(slot)];
        std::string image = layer.fullName;
        for (char& c : image)
            if (c == '_') c = '.';
        if (layer.faceCount == 0 || imageKindOf(image.c_str()) == ImageKind::none) continue;
        const std::string& folder = fileExists(modelFolder + image) ? modelFolder : dataFolder;
        std::vector<std::string> boxes;
        keptBoxes = &boxes;
        platform::MessageBoxSink previous = platform::setMessageBoxSink(keepBox);
        surface.textured = loadLayerTexture(folder.c_str(), image.c_str(), surface.texture, &budget);
        platform::setMessageBoxSink(previous);
        keptBoxes = nullptr;
        if (surface.textured) continue;
        std::string note = "layer " + layer.fullName + ": image " + image + " not loaded";
        if (!fileExists(folder + image)) note += " (no such file)";
        model.report.notes.push_back(note);
        std::fprintf(stderr, "plexara: %s\n", platform::terminalText(note).c_str());
        for (const std::string& box : boxes) std::fprintf(stderr, "plexara:   %s\n", platform::terminalText(box).c_str());
    }
}
