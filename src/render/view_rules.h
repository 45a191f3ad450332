// What the view does around the model it shows, decided once for the kind of model when it is
// made: the scene keeps the program's fixed behaviour; an opened model is watched, paced by the
// wheel, given a depth range from the eye, told about in the overlay and photographed by F12.
#pragma once

#include "model/dxf_model.h"

struct ViewRules {
    bool followsFile;      // F5, and the file read again when it changes
    bool wheelSetsSpeed;   // the wheel's notches change the pace
    bool depthFollowsEye;  // the depth range is taken each frame where the eye now is
    bool overlay;          // outlined text, the overlay's lines, the cursor cross outlined
    bool screenshots;      // F12 saves the frame
};

constexpr ViewRules SCENE_RULES = {false, false, false, false, false};
constexpr ViewRules OPENED_RULES = {true, true, true, true, true};

inline const ViewRules& viewRulesFor(const DxfModel& model) { return model.opened ? OPENED_RULES : SCENE_RULES; }
