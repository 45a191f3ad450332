#include "render/opened_drawing.h"

#include <string>

#include "model/dxf_model.h"

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

OpenedDrawing::OpenedDrawing(DxfModel& model, const OpenRequest& request) {
    textures.assignOpened(model, folderOf(request.path), request.dataFolder);
    if (!arrays.build(model.layers, textures))
        model.report.notes.push_back(model.report.fileName + ": not enough memory to draw its faces");
}
