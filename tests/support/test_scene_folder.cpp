#include "test_scene_folder.h"

#include <filesystem>

#include "test_image_files.h"

namespace fs = std::filesystem;

SceneFolder::SceneFolder() {
    writeData("1.dxf", oneFaceModel());  // makes data/
    // A white sheet: every glyph is a filled cell.
    writeBmp24(path() + "/data/font.bmp", 256, 256, filled(256, 256, {255, 255, 255}));
}

void SceneFolder::writeData(const std::string& name, const std::string& content) const {
    write("data/" + name, content);
}

void SceneFolder::removeData(const std::string& name) const {
    fs::remove(fs::path(path()) / "data" / name);
}

std::string oneFaceModel() {
    // No layer name: the face goes to the unnamed slot, which the texture pass leaves alone.
    return "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n"
           "10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n"
           "12\n1.0\n22\n1.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.0\n"
           "0\nENDSEC\n0\nEOF\n";
}
