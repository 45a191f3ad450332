#include "render/opened_drawing.h"

#include <string>

#include "model/dxf_model.h"

namespace {

std::string folderOf(const std::string& path) {
#ifdef _WIN32
    size_t slash = path.find_last_of("/\\");  // Windows takes either separator
#else
    size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

OpenedDrawing::OpenedDrawing(DxfModel& shown, const OpenRequest& request) : model(shown) {
    textures.assignOpened(shown, folderOf(request.path), request.dataFolder);
    if (!arrays.build(shown.layers, textures))
        shown.report.notes.push_back(shown.report.fileName + ": not enough memory to draw its faces");
    if (!lines.build(shown.layers))
        shown.report.notes.push_back(shown.report.fileName + ": not enough memory to draw its lines");
}
