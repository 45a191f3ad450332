// What the view does around the model it shows, decided once for the kind of model when it is
// made: the scene keeps the program's fixed behaviour; an opened model is watched, navigated,
// given a depth range from the eye, a fill light, its texts and layer panel, told about in the
// overlay and photographed by F12.
#pragma once

#include "model/dxf_model.h"

struct ViewRules {
    bool followsFile;      // F5, and the file read again when it changes
    bool navigates;        // walk, orbit and the wheel's pace instead of the scene's controls
    bool depthFollowsEye;  // the depth range is taken each frame where the eye now is
    bool fillLight;        // a second light, kept by the eye as it turns
    bool texts;            // the model's texts are drawn
    bool layerPanel;       // Tab shows the layer panel
    bool overlay;          // outlined text, the overlay's lines, the cursor cross outlined
    bool screenshots;      // F12 saves the frame
};

constexpr ViewRules SCENE_RULES = {false, false, false, false, false, false, false, false};
constexpr ViewRules OPENED_RULES = {true, true, true, true, true, true, true, true};

inline const ViewRules& viewRulesFor(const DxfModel& model) { return model.opened ? OPENED_RULES : SCENE_RULES; }
