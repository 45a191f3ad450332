// plexara-inspect: runs the viewer's start-up reading in a scene folder, or of a model file, and
// prints what it read as one JSON object: settings, sceneError, every message box in order, and
// the layer table.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/tool_gl_context.h"
#include "app/tool_json.h"
#include "app/tool_messages.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "render/bitmap_font.h"
#include "state/flags.h"
#include "state/program_files.h"
#include "state/settings.h"
#include "platform/terminal_text.h"

namespace {

using Json = nlohmann::ordered_json;

Json floats(const float* values, int count) {
    Json array = Json::array();
    for (int i = 0; i < count; ++i) array.push_back(floatToJson(values[i]));
    return array;
}

// An opened model's corners are kept relative to its origin; they are printed as the file has
// them, in double precision.
Json cornerToJson(const float (&corner)[3], const double (&origin)[3]) {
    Json array = Json::array();
    for (int k = 0; k < 3; ++k) {
        if (origin[k] == 0)
            array.push_back(floatToJson(corner[k]));
        else
            array.push_back(origin[k] + static_cast<double>(corner[k]));
    }
    return array;
}

Json faceToJson(const Face& face, const double (&origin)[3]) {
    Json vertices = Json::array();
    for (const auto& corner : face.vertices) vertices.push_back(cornerToJson(corner, origin));
    Json json;
    json["vertices"] = vertices;
    json["normal"] = floats(face.normal, 3);
    return json;
}

Json rgbToJson(const uint8_t rgb[3]) { return Json::array({rgb[0], rgb[1], rgb[2]}); }

Json textToJson(const ModelText& text, const double (&origin)[3]) {
    Json json;
    json["text"] = text.text;
    json["insert"] = cornerToJson(text.insert, origin);
    json["height"] = floatToJson(text.height);
    return json;
}

// An opened model's layer also says its whole name, LAYER-table colour, whether it is shown
// and its texts, and each face its colour and the edges the wire-frame leaves out.
void addOpenedLayer(const DxfModel& model, int slot, const Json& texts, bool withFaces, Json& json) {
    const Layer& layer = model.layers[static_cast<size_t>(slot)];
    json["fullName"] = layer.fullName;
    json["tableColour"] = layer.hasTableColour ? rgbToJson(layer.tableColour) : Json();
    json["segmentCount"] = layer.segments.size();
    // Shown at the start: a layer off or frozen in the file starts hidden.
    json["visible"] = static_cast<size_t>(slot) >= model.layerShown.size() || model.layerShown[static_cast<size_t>(slot)] != 0;
    json["off"] = layer.offInFile;
    json["frozen"] = layer.frozenInFile;
    json["texts"] = texts;
    if (!withFaces) return;
    Json segments = Json::array();
    for (const Segment& segment : layer.segments) {
        Json one;
        one["vertices"] = Json::array({cornerToJson(segment.ends[0], model.report.origin),
                                       cornerToJson(segment.ends[1], model.report.origin)});
        one["colour"] = rgbToJson(segment.rgb);
        segments.push_back(one);
    }
    json["segments"] = segments;
    Json& faces = json["faces"];
    for (int i = 0; i < layer.faceCount; ++i) {
        const FaceLook& look = layer.looks[static_cast<size_t>(i)];
        faces[static_cast<size_t>(i)]["colour"] = rgbToJson(look.rgb);
        faces[static_cast<size_t>(i)]["hiddenEdges"] = look.hiddenEdges;
    }
}

Json layersToJson(const ShownModel& shown, bool withFaces) {
    const DxfModel& model = shown.model;
    std::vector<Json> textsOf(static_cast<size_t>(model.slotCount()), Json::array());
    for (const ModelText& text : model.texts.texts) textsOf[static_cast<size_t>(text.slot)].push_back(textToJson(text, model.report.origin));
    Json layers = Json::array();
    for (int slot = 0; slot < model.slotCount(); ++slot) {
        const Layer& layer = model.layers[slot];
        const LayerTextures::Surface& surface = shown.surfaceOf(slot);
        const bool textured = shown.reportedTextured(slot);
        if (layer.faceCount == 0 && layer.segments.empty() && !textured && layer.name[0] == '\0') continue;  // free
        Json json;
        json["slot"] = slot;
        json["name"] = layer.name;
        json["faceCount"] = layer.faceCount;
        json["capacity"] = layer.capacity();
        json["textured"] = textured;
        json["texture"] = surface.texture;
        json["colour"] = floats(surface.colour, 4);
        if (withFaces) {
            Json faces = Json::array();
            for (int i = 0; i < layer.faceCount; ++i) faces.push_back(faceToJson(layer.facesBegin[i], model.report.origin));
            json["faces"] = faces;
        }
        if (model.opened) addOpenedLayer(model, slot, textsOf[static_cast<size_t>(slot)], withFaces, json);
        layers.push_back(json);
    }
    return layers;
}

// What the reading of an opened model found: its extent, faces by source entity and the notes
// the user is shown.
Json modelReportToJson(const ModelReport& report) {
    Json json;
    json["fileName"] = report.fileName;
    json["error"] = report.error;
    json["faces"] = report.faces;
    json["segments"] = report.segments;
    json["bounds"] = report.hasBounds ? Json::array({cornerToJson(report.boundsMin, report.origin),
                                                     cornerToJson(report.boundsMax, report.origin)})
                                      : Json();
    json["origin"] = Json::array({report.origin[0], report.origin[1], report.origin[2]});
    json["facesBySource"] = Json::object();
    for (const auto& [source, count] : report.facesBySource) json["facesBySource"][source] = count;
    json["segmentsBySource"] = Json::object();
    for (const auto& [source, count] : report.segmentsBySource) json["segmentsBySource"][source] = count;
    json["notes"] = report.notes;
    return json;
}

Json report(bool ask, const ShownModel* shown, bool withFaces) {
    const DxfModel* model = shown ? &shown->model : nullptr;
    Json settings;
    settings["width"] = Settings.width;
    settings["height"] = Settings.height;
    settings["colorBits"] = Settings.colorBits;
    settings["fullscreen"] = fullscreen;
    settings["useEnglish"] = useEnglish != 0;
    settings["ask"] = ask;
    Json messages = Json::array();
    for (const RecordedBox& m : recordedMessages()) messages.push_back(messageToJson(m));
    Json json;
    json["settings"] = settings;
    json["sceneError"] = sceneError;
    json["messages"] = messages;
    json["layers"] = shown ? layersToJson(*shown, withFaces) : Json::array();
    if (model && model->opened) {
        json["skipped"] = Json::object();
        for (const auto& [what, count] : model->report.skipped) json["skipped"][what] = count;
        json["report"] = modelReportToJson(model->report);
    }
    return json;
}

// An opened model that cannot be read has nothing to report but why.
bool modelRead(const ShownModel& model) {
    std::string error = openingError(model);
    if (error.empty()) return true;
    std::fprintf(stderr, "plexara-inspect: %s\n", platform::terminalText(error).c_str());
    return false;
}

std::string reportText(bool ask, const ShownModel& model, bool withFaces) {
    return report(ask, &model, withFaces).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(Program::inspect, argc, argv);
    if (line.action != CommandLine::Action::run)
        return answerCommandLine(Program::inspect, line, stdout, stderr);
    if (!enterTarget(Program::inspect, line, stderr)) return 1;
    startRecordingMessages();
    bool ask = readSettings();
    if (line.modelOnly) {
        std::unique_ptr<ShownModel> model(newShownModel(false));
        if (!model || !modelRead(*model)) return 1;
        std::printf("%s\n", reportText(ask, *model, line.faces).c_str());
        return 0;
    }
    // The font and the layer textures are made on a context as the viewer's would be. Nothing
    // read depends on the window's size, so a small one serves whatever the settings say (a
    // width the display cannot give would otherwise read as no display at all).
    HiddenGlContext gl("OpenGL", 64, 64, Settings.colorBits);
    if (!gl.ok()) {
        std::fprintf(stderr, "plexara-inspect: no GL display to be had: %s (try --model-only)\n", gl.error());
        return 3;
    }
    // As the viewer builds its scene: the font first (it sets or clears sceneError), then the model.
    auto font = std::make_unique<BitmapFont>(dataFile("font.bmp").c_str(), sceneError);
    std::unique_ptr<ShownModel> model(newShownModel());
    if (!model || !modelRead(*model)) return 1;
    std::string json = reportText(ask, *model, line.faces);
    model.reset();
    font.reset();
    std::printf("%s\n", json.c_str());
    return 0;
}
