/*
 * Keeps a model together with the drawing that fits it and passes each call on to whichever
 * drawing the variant holds. While the variant is empty, drawing does nothing and the texture
 * queries fall back to defaults.
 */
#include "render/shown_model.h"

#include <new>
#include <type_traits>

#include "state/program_files.h"

namespace {

// What each drawing does, written once for all three ways of drawing.
template <typename Draw>
void withDrawing(const std::variant<std::monostate, SceneDrawing, OpenedDrawing>& drawing, Draw draw) {
    std::visit(
        [&](const auto& chosen) {
            // The empty state is discarded at compile time, since monostate has none of the
            // members the callers' lambdas use.
            if constexpr (!std::is_same_v<std::decay_t<decltype(chosen)>, std::monostate>) draw(chosen);
        },
        drawing);
}

}  // namespace

ShownModel::ShownModel(const char* scenePath, bool withTexturePass) : model(scenePath) {
    // SceneDrawing keeps a reference to model, so model must stay declared before drawing: it is
    // then built first and destroyed last.
    drawing.emplace<SceneDrawing>(model, withTexturePass);
}

ShownModel::ShownModel(const OpenRequest& request) : model(request) {
    if (request.withTexturePass) makeOpenedDrawing(request);
}

void ShownModel::makeOpenedDrawing(const OpenRequest& request) {
    // A model with a reading error leaves the variant as it was, which after construction is
    // empty.
    if (model.opened && model.report.error.empty()) drawing.emplace<OpenedDrawing>(model, request);
}

void ShownModel::draw() const {
    withDrawing(drawing, [](const auto& d) { d.drawSolid(); });
}

void ShownModel::drawWire() const {
    withDrawing(drawing, [](const auto& d) { d.drawWire(); });
}

void ShownModel::drawNormals() const {
    withDrawing(drawing, [](const auto& d) { d.drawNormals(); });
}

void ShownModel::limitFaces(size_t budget) {
    // For the scene or an empty variant get_if gives null and the budget is ignored.
    if (OpenedDrawing* opened = std::get_if<OpenedDrawing>(&drawing)) opened->arrays.limitFaces(budget);
}

const LayerTextures* ShownModel::textures() const {
    const LayerTextures* found = nullptr;
    // The pointer leads into the variant, so it holds only until the drawing is replaced or this
    // object goes.
    withDrawing(drawing, [&](const auto& d) { found = &d.textures; });
    return found;
}

const LayerTextures::Surface& ShownModel::surfaceOf(int slot) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const LayerTextures::Surface NONE;
    const LayerTextures* made = textures();
    return made ? made->of(slot) : NONE;
}

bool ShownModel::reportedTextured(int slot) const {
    const LayerTextures* made = textures();
    if (made && made->assigned()) return made->of(slot).textured;
    // The slot is not range-checked: it must be an index into the model's layers, and a negative
    // one would turn into a huge index.
    return model.layers[static_cast<size_t>(slot)].named;
}

ShownModel* newShownModel(bool withTexturePass) {
    if (!modelOpened()) return new (std::nothrow) ShownModel("data/1.dxf", withTexturePass);
    return newOpenedModel(Files.openedModel, Files.dataFolder, withTexturePass);
}

ShownModel* newOpenedModel(const std::string& path, const std::string& dataFolder, bool withTexturePass) {
    OpenRequest request;
    request.path = path;
    request.dataFolder = dataFolder;
    request.withTexturePass = withTexturePass;
    return new (std::nothrow) ShownModel(request);
}

// The scene's own report is not consulted, so an empty result says nothing about whether the scene
// was read.
std::string openingError(const DxfModel& model) { return model.opened ? model.report.error : std::string(); }
