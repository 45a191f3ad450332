// The textures a model's layer names spell, made on the current GL context, and what each slot
// is drawn with: the scene's pass ("data/" + name, a box and white for each failure) and an
// opened model's (beside the model, then the data folder; a note for each failure).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DxfModel;
class TextureBudget;

class LayerTextures {
public:
    // How a slot's faces are drawn where they have no colour of their own.
    struct Surface {
        bool textured = false;
        uint32_t texture = 0;
        float colour[4] = {0, 0, 0, 0};  // the scene's; zero keeps the current colour
    };

    LayerTextures() = default;
    ~LayerTextures();  // deletes the textures made: their context must be current
    LayerTextures(const LayerTextures&) = delete;
    LayerTextures& operator=(const LayerTextures&) = delete;

    // The scene's pass over the named slots: a name, '_' read as '.' (the slot's name is left
    // so), names its image in data/; a slot without a usable one is white, and the user is told
    // which in a box.
    void assignScene(DxfModel& model);
    // An opened model's: a layer whose name spells an image is textured from the model's folder,
    // else the data folder; failures become notes in the model's report, never boxes.
    void assignOpened(DxfModel& model, const std::string& modelFolder, const std::string& dataFolder);

    const Surface& of(int slot) const {
        static const Surface NONE;
        return static_cast<size_t>(slot) < surfaces.size() ? surfaces[static_cast<size_t>(slot)] : NONE;
    }
    // The slot's surface to set by hand (a texture made elsewhere is then this object's too).
    Surface& at(int slot) {
        if (static_cast<size_t>(slot) >= surfaces.size()) surfaces.resize(static_cast<size_t>(slot) + 1);
        return surfaces[static_cast<size_t>(slot)];
    }
    // A pass ran (plexara-inspect tells the slots a pass looked at from those it never did).
    bool assigned() const { return passed; }

private:
    bool passed = false;
    std::vector<Surface> surfaces;  // by slot
};

// True when a texture was made and stored in texture. Names without a dot or with an extension
// other than bmp, jpg and jpeg give false with no message. With a budget, the texture is made
// only within it and charged to it.
bool loadLayerTexture(const char* name, uint32_t& texture, TextureBudget* budget = nullptr);
// The same from another folder (its path ends in '/', or is empty for the working folder).
bool loadLayerTexture(const char* folder, const char* name, uint32_t& texture,
                      TextureBudget* budget = nullptr);
