// A temporary working folder with its own data/: a font sheet, a one-face model and, when
// given, an init.txt. The test runs inside it; the folder goes away with the object.
#pragma once

#include <string>

#include "test_temp_folder.h"

class SceneFolder : public TempFolder {
public:
    SceneFolder();

    void writeData(const std::string& name, const std::string& content) const;
    void removeData(const std::string& name) const;
};

// A model of one 3DFACE without a layer name (so no texture message): the unit square in
// the z = 0 plane.
std::string oneFaceModel();
