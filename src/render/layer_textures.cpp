// The texture passes over a model's layers: the scene's and an opened model's.
#include <GL/gl.h>

#include <cerrno>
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

// A drawing from anywhere must not make the viewer read files elsewhere: an opened model's
// image names a file inside the model's folder or the data folder, never an absolute path
// nor one that climbs out of the folder with "..".
bool staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
        start = slash + 1;
    }
    return true;
}

// Why an image could not be had where the decoders' boxes do not say it: nothing is there,
// or something that is no file (a FIFO, a device, a folder), which is never opened.
std::string whyNotThere(const std::string& path) {
    const platform::FileStamp stamp = platform::fileStamp(path.c_str());
    if (!stamp.exists) return stamp.error == ENOENT ? " (no such file)" : " (" + std::string(std::strerror(stamp.error)) + ")";
    if (!stamp.regular) return " (it is not a regular file)";
    return "";
}

// The layer is drawn in its colour; the overlay and standard error say why.
void noteImage(ModelReport& report, const Layer& layer, const std::string& image, const std::string& why,
               const std::vector<std::string>& boxes) {
    const std::string note = "layer " + layer.fullName + ": image " + image + " not loaded" + why;
    report.notes.push_back(note);
    std::fprintf(stderr, "plexara: %s\n", platform::terminalText(note).c_str());
    for (const std::string& box : boxes) std::fprintf(stderr, "plexara:   %s\n", platform::terminalText(box).c_str());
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
        if (!staysInside(image)) {
            noteImage(model.report, layer, image, " (outside the model's folder and the data folder)", {});
            continue;
        }
        // Anything of that name beside the model is the one meant, even if it is no image.
        const std::string& folder = platform::fileStamp((modelFolder + image).c_str()).exists ? modelFolder : dataFolder;
        std::vector<std::string> boxes;
        keptBoxes = &boxes;
        platform::MessageBoxSink previous = platform::setMessageBoxSink(keepBox);
        surface.textured = loadLayerTexture(folder.c_str(), image.c_str(), surface.texture, &budget);
        platform::setMessageBoxSink(previous);
        keptBoxes = nullptr;
        if (surface.textured) continue;
        noteImage(model.report, layer, image, whyNotThere(folder + image), boxes);
    }
}
