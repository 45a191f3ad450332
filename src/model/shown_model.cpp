#include "model/shown_model.h"

#include <new>

#include "model/dxf_model.h"
#include "state/program_files.h"

DxfModel* newShownModel(bool withTexturePass) {
    if (!modelOpened()) return new (std::nothrow) DxfModel("data/1.dxf", withTexturePass);
    OpenRequest request;
    request.path = Files.openedModel;
    request.dataFolder = Files.dataFolder;
    request.withTexturePass = withTexturePass;
    return new (std::nothrow) DxfModel(request);
}

std::string openingError(const DxfModel& model) {
    return model.opened ? model.report.error : std::string();
}
