// DXF text for the opened-model tests, written group by group, and the reading of it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/dxf_model.h"
#include "test_temp_file.h"

namespace dxf_text {

using Groups = std::vector<std::pair<int, std::string>>;

inline std::string number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// Pairs as most writers put them: the code right-aligned in three columns.
inline std::string text(const Groups& groups) {
    std::string out;
    for (const auto& [code, value] : groups) {
        std::string c = std::to_string(code);
        out += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + "\n" + value + "\n";
    }
    return out;
}

inline Groups point(int code, double x, double y, double z) {
    return {{code, number(x)}, {code + 10, number(y)}, {code + 20, number(z)}};
}

inline Groups operator+(Groups a, const Groups& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string section(const char* name, const std::string& content) {
    return text({{0, "SECTION"}, {2, name}}) + content + text({{0, "ENDSEC"}});
}

inline std::string file(const std::string& sections) { return sections + text({{0, "EOF"}}); }

inline std::string entities(const std::string& content) { return file(section("ENTITIES", content)); }

// A 3DFACE of three or four corners (x y z each) with any further groups.
inline std::string face(const std::vector<double>& corners, const Groups& extra = {}) {
    Groups groups = {{0, "3DFACE"}};
    groups = groups + extra;
    for (size_t i = 0; i * 3 < corners.size(); ++i)
        groups = groups + point(10 + static_cast<int>(i), corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return text(groups);
}

inline std::string layerTable(const std::vector<Groups>& entries) {
    std::string content = text({{0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(entries.size())}});
    for (const Groups& entry : entries) content += text(Groups{{0, "LAYER"}} + entry);
    return section("TABLES", content + text({{0, "ENDTAB"}}));
}

inline std::string block(const char* name, const std::vector<double>& base, const std::string& content) {
    return text(Groups{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}} + point(10, base[0], base[1], base[2]) +
                Groups{{3, name}}) +
           content + text({{0, "ENDBLK"}});
}

inline std::string insert(const char* name, const Groups& extra = {}) {
    return text(Groups{{0, "INSERT"}, {2, name}} + extra);
}

struct Opened {
    std::unique_ptr<DxfModel> model;

    const ModelReport& report() const { return model->report; }
    // The slot of the layer with this whole name; null when the model has none.
    const Layer* layer(const std::string& name) const {
        for (const Layer& layer : model->layers)
            if (layer.fullName == name) return &layer;
        return nullptr;
    }
    int64_t skipped(const std::string& what) const {
        auto found = model->report.skipped.find(what);
        return found == model->report.skipped.end() ? 0 : found->second;
    }
    bool hasNote(const std::string& part) const {
        for (const std::string& note : model->report.notes)
            if (note.find(part) != std::string::npos) return true;
        return false;
    }
};

inline Opened open(const std::string& bytes, int64_t placedFaceLimit = 0) {
    TempFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()), ".dxf");
    OpenRequest request;
    request.path = file.path();
    request.placedFaceLimit = placedFaceLimit;
    request.withTexturePass = false;
    return {std::make_unique<DxfModel>(request)};
}

}  // namespace dxf_text
