// An opened model's layer panel (Tab): a row for each layer with its number key, colour swatch,
// name, faces and lines (segments), and whether it is shown. A click on a row or its number key
// shows or hides the layer; Home shows all, End only the selected one (the row last clicked or
// toggled); comma and full stop turn the pages when there are more layers than rows.
#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "model/dxf_model.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "render/overlay_messages.h"
#include "render/viewer.h"
#include "state/keys.h"

namespace {

constexpr int TITLE_ROW = 2;
constexpr int FIRST_ROW = 4;     // of the layers' rows, in the overlay's 16-unit text rows
constexpr int COLUMN = 5;        // of the row's number, in 11-unit cells
constexpr int NAME_COLUMN = 10;  // after the number and the swatch
constexpr int PANEL_LEFT = 40;   // overlay units
constexpr int PANEL_RIGHT = 760;
constexpr int SWATCH_X = 8 * 11; // from the left of the swatch, 11 units wide
constexpr int NAME_CHARACTERS = 22;
constexpr int VK_COMMA = 0xBC;
constexpr int VK_PERIOD = 0xBE;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr float NOTE_SECONDS = 3.0f;


// The overlay's bottom of text row r, as BitmapFont::print places it.
int rowBottom(int row) { return 584 - 16 * row; }

// A layer's swatch: its LAYER-table colour, else its first face's, else the default grey.
void swatchColour(const Layer& layer, float (&rgb)[3]) {
    const uint8_t* source = nullptr;
    static const uint8_t GREY[3] = {204, 204, 204};
    if (layer.hasTableColour)
        source = layer.tableColour;
    else if (!layer.looks.empty())
        source = layer.looks.front().rgb;
    else
        source = GREY;
    for (int k = 0; k < 3; ++k) rgb[k] = source[k] / 255.0f;
}

void quad(int x0, int y0, int x1, int y1) {
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

}  // namespace

int Viewer::layerPageCount() const {
    const int layers = model->slotCount();
    return std::max(1, (layers + LAYER_PANEL_ROWS - 1) / LAYER_PANEL_ROWS);
}

void Viewer::toggleLayer(int slot) {
    if (slot < 0 || slot >= model->slotCount()) return;
    if (model->layerShown.size() < model->layers.size()) model->layerShown.resize(model->layers.size(), 1);
    uint8_t& shown = model->layerShown[static_cast<size_t>(slot)];
    shown = !shown;
    selectedLayer = slot;
    messages.show("Layer " + model->layers[static_cast<size_t>(slot)].fullName + (shown ? ": shown" : ": hidden"),
                  NOTE_SECONDS, "layer");
}

void Viewer::showAllLayers() {
    model->layerShown.assign(model->layers.size(), 1);
    messages.show("All layers shown", NOTE_SECONDS, "layer");
}

void Viewer::showOnlyLayer(int slot) {
    if (slot < 0 || slot >= model->slotCount()) return;
    model->layerShown.assign(model->layers.size(), 0);
    model->layerShown[static_cast<size_t>(slot)] = 1;
    messages.show("Only layer " + model->layers[static_cast<size_t>(slot)].fullName + " shown", NOTE_SECONDS, "layer");
}

// Which of the panel's rows lies under the pointer; -1 for none.
int Viewer::layerRowAt(int x, int y) const {
    const double width = viewportWidth > 0 ? viewportWidth : 1;
    const double height = viewportHeight > 0 ? viewportHeight : 1;
    const double overlayX = x * 800.0 / width;
    const double overlayY = 600.0 - (y + 0.5) * 600.0 / height;
    if (overlayX < PANEL_LEFT || overlayX > PANEL_RIGHT) return -1;
    const int row = static_cast<int>((600.0 - overlayY) / 16.0) - FIRST_ROW;
    return row >= 0 && row < LAYER_PANEL_ROWS ? row : -1;
}

void Viewer::takeLayerPanelKeys() {
    if (takeKeyPress(VK_TAB)) {
        layerPanelShown = !layerPanelShown;
        navigator.panelOpen = layerPanelShown;
    }
    if (!layerPanelShown) return;
    const int pages = layerPageCount();
    layerPage = std::clamp(layerPage, 0, pages - 1);
    if (takeKeyPress(VK_PERIOD)) layerPage = (layerPage + 1) % pages;
    if (takeKeyPress(VK_COMMA)) layerPage = (layerPage + pages - 1) % pages;
    const int first = layerPage * LAYER_PANEL_ROWS;
    for (int row = 0; row < LAYER_PANEL_ROWS; ++row) {
        const int key = row == 9 ? '0' : '1' + row;
        if (takeKeyPress(key)) toggleLayer(first + row);
    }
    if (takeKeyPress(VK_HOME)) showAllLayers();
    if (takeKeyPress(VK_END)) showOnlyLayer(selectedLayer >= 0 ? selectedLayer : first);
    // A click on a row; the button is taken, so that it does not move the camera too.
    if (keys[VK_LBUTTON] && !layerClickHeld) {
        platform::Point pointer = {cursorPoint.x, cursorPoint.y};
        platform::getCursorPos(pointer);
        const int row = layerRowAt(pointer.x, pointer.y);
        if (row >= 0) toggleLayer(first + row);
    }
    layerClickHeld = keys[VK_LBUTTON] != 0;
    keys[VK_LBUTTON] = 0;
}

void Viewer::drawLayerPanel() {
    const int first = layerPage * LAYER_PANEL_ROWS;
    const int rows = std::min(LAYER_PANEL_ROWS, model->slotCount() - first);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLoadIdentity();
    glColor4f(0, 0, 0, 0.75f);
    quad(PANEL_LEFT, rowBottom(FIRST_ROW + std::max(rows, 0)) - 4, PANEL_RIGHT, rowBottom(TITLE_ROW - 1) + 4);
    for (int row = 0; row < rows; ++row) {
        float rgb[3];
        swatchColour(model->layers[static_cast<size_t>(first + row)], rgb);
        glColor4f(rgb[0], rgb[1], rgb[2], 1);
        const int bottom = rowBottom(FIRST_ROW + row);
        quad(SWATCH_X, bottom + 2, SWATCH_X + 11, bottom + 13);
    }
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);

    const std::string title = "Layers " + std::to_string(layerPage + 1) + "/" + std::to_string(layerPageCount()) +
                              ": key or click toggles, Home: all, End: only >, ,/.: page";
    font->print(4, TITLE_ROW, title.c_str(), 0);
    for (int row = 0; row < rows; ++row) {
        const int slot = first + row;
        const Layer& layer = model->layers[static_cast<size_t>(slot)];
        const bool shown = static_cast<size_t>(slot) >= model->layerShown.size() ||
                           model->layerShown[static_cast<size_t>(slot)] != 0;
        std::string name = layer.fullName.substr(0, NAME_CHARACTERS);
        name.resize(NAME_CHARACTERS, ' ');
        const std::string key = std::to_string((row + 1) % 10) + (slot == selectedLayer ? ">" : "");
        const auto segments = static_cast<long>(layer.segments.size());
        std::string counts = groupedCount(layer.faceCount) + (layer.faceCount == 1 ? " face" : " faces");
        if (segments > 0) counts += ", " + groupedCount(segments) + (segments == 1 ? " line" : " lines");
        counts.resize(std::max<size_t>(counts.size() + 2, 24), ' ');
        const std::string line = name + " " + counts + (shown ? "shown" : "hidden");
        if (!shown) glColor4f(0.55f, 0.55f, 0.55f, 1);
        font->print(COLUMN, FIRST_ROW + row, key.c_str(), 0);
        font->print(NAME_COLUMN, FIRST_ROW + row, line.c_str(), 0);
        glColor4f(1, 1, 1, 1);
    }
}
