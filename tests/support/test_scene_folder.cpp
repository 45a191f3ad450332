#include "test_scene_folder.h"

#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

SceneFolder::SceneFolder() {
    writeData("font.bmp", whiteFontSheet());
    writeData("1.dxf", oneFaceModel());
}

void SceneFolder::writeData(const std::string& name, const std::string& content) const {
    write("data/" + name, content);
}

void SceneFolder::removeData(const std::string& name) const {
    fs::remove(fs::path(path()) / "data" / name);
}

std::string whiteFontSheet() {
    const uint32_t side = 256, pixelBytes = side * side * 3;
    std::string bmp = "BM";
    putLittleEndian(bmp, 54 + pixelBytes, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 54, 4);
    putLittleEndian(bmp, 40, 4);
    putLittleEndian(bmp, side, 4);
    putLittleEndian(bmp, side, 4);
    putLittleEndian(bmp, 1, 2);
    putLittleEndian(bmp, 24, 2);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, pixelBytes, 4);
    putLittleEndian(bmp, 2835, 4);
    putLittleEndian(bmp, 2835, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 0, 4);
    bmp.append(pixelBytes, static_cast<char>(0xFF));
    return bmp;
}

std::string oneFaceModel() {
    // No layer name: the face goes to the unnamed slot, which the texture pass leaves alone.
    return "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n"
           "10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n"
           "12\n1.0\n22\n1.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.0\n"
           "0\nENDSEC\n0\nEOF\n";
}
