/*
 * Chooses between the scene and the opened model by modelOpened(); both routes to an opened model
 * fill one OpenRequest in newOpenedModel.
 */
#include "dxf/shown_model.h"

#include <new>

#include "model/dxf_model.h"
#include "state/program_files.h"

DxfModel* newShownModel(bool withTexturePass) {
    if (!modelOpened()) return new (std::nothrow) DxfModel("data/1.dxf", withTexturePass);
    return newOpenedModel(Files.openedModel, Files.dataFolder, withTexturePass);
}

DxfModel* newOpenedModel(const std::string& path, const std::string& dataFolder, bool withTexturePass) {
    OpenRequest request;
    request.path = path;
    request.dataFolder = dataFolder;
    request.withTexturePass = withTexturePass;
    return new (std::nothrow) DxfModel(request);
}

std::string openingError(const DxfModel& model) {
    // The scene's report is passed over, so an error there gives an empty string too.
    return model.opened ? model.report.error : std::string();
}
