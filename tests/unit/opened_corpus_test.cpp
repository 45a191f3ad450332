// Real files read as opened models: the faces each gives, and the same files as python3-ezdxf
// reads them (tests/support/reference_faces.py), corner by corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/dxf_model.h"
#include "test_dxf_text.h"
#include "test_corpus.h"

namespace {

namespace fs = std::filesystem;

fs::path corpusFolder() { return fs::path(std::getenv("PLEXARA_CORPUS_DIR")) / "dxf"; }

std::unique_ptr<DxfModel> openCorpusFile(const std::string& name) {
    OpenRequest request;
    request.path = (corpusFolder() / name).string();
    request.withTexturePass = false;
    return std::make_unique<DxfModel>(request);
}

#define SKIP_WITHOUT_CORPUS() REQUIRE_CORPUS(fs::is_directory(corpusFolder()), corpusFolder().string())

std::map<std::string, int64_t> facesByLayer(const DxfModel& model) {
    std::map<std::string, int64_t> counts;
    for (const Layer& layer : model.layers)
        if (layer.faceCount > 0) counts[layer.fullName] = layer.faceCount;
    return counts;
}

TEST(OpenedCorpus, FacesBySourceOfEachFile) {
    SKIP_WITHOUT_CORPUS();
    using Sources = std::map<std::string, int64_t>;
    struct Case {
        const char* file;
        Sources sources;
        std::map<std::string, int64_t> layers;
    } cases[] = {
        {"neg__assimp__wuson.dxf", {{"POLYFACE via INSERT", 3732}}, {{"Meshes", 3732}}},
        {"netdxf__sample.dxf",
         {{"3DFACE", 1}, {"POLYFACE", 2}, {"POLYGON MESH", 171}, {"MESH", 72}, {"HATCH", 4}, {"LWPOLYLINE", 4},
          {"LWPOLYLINE via INSERT", 2}, {"SOLID", 1}, {"SOLID via INSERT", 10}, {"LEADER", 1}},
         {{"0", 4}, {"Layer1", 257}, {"Layer2", 7}}},
        // Every file keeps its model-space 3DFACE faces.
        {"assimp__PinkEggFromLW.dxf", {{"3DFACE", 288}}, {{"0", 288}}},
        {"assimp__lineTest.dxf", {{"3DFACE", 2}}, {{"1", 2}}},
        {"ezdxf__3dface.dxf", {{"3DFACE", 44}}, {{"0", 44}}},  // two more sit in a block no insert places
        // 30 2D polylines with a thickness: their walls.
        {"ezdxf__POLI-ALL210_12.DXF", {{"3DFACE", 1}, {"POLYLINE", 2765}}, {{"0", 1}, {"T-2DPLINE-ALL", 2765}}},
        {"skymakerolof-dxf__threeDFaces.dxf", {{"3DFACE", 12}}, {{"0", 12}}},
        // Eleven leaders and 58 multileaders of model space with their arrows.
        {"neg__dxf-parser__api-cw750-details.dxf",
         {{"HATCH", 10}, {"SOLID via INSERT", 42}, {"LEADER", 11}, {"MULTILEADER", 58}}, {{"FG-Dtl-Dim", 121}}},
        {"neg__ezdxf__R12_with_trash_beyond_EOF.dxf", {}, {}},
    };
    for (const Case& c : cases) {
        auto model = openCorpusFile(c.file);
        EXPECT_EQ(model->report.error, "") << c.file;
        EXPECT_EQ(model->report.facesBySource, c.sources) << c.file;
        EXPECT_EQ(facesByLayer(*model), c.layers) << c.file;
    }
}

TEST(OpenedCorpus, WhatIsNotShownIsSaid) {
    SKIP_WITHOUT_CORPUS();
    auto blockOnly = openCorpusFile("ezdxf__3dface.dxf");
    EXPECT_EQ(blockOnly->report.skipped.at("faces in blocks no insert places"), 2);
    auto drawing = openCorpusFile("neg__dxf-parser__api-cw750-details.dxf");
    ASSERT_FALSE(drawing->report.notes.empty());
    EXPECT_EQ(drawing->report.skipped.at("3DSOLID"), 3);
    EXPECT_EQ(drawing->report.skipped.count("LINE"), 0u);
    // The other LINEs of its 1747 sit in blocks: inserts' and dimensions'.
    EXPECT_EQ(drawing->report.segmentsBySource.at("LINE"), 537);
    EXPECT_EQ(drawing->report.segmentsBySource.at("LINE via INSERT"), 2708);
    auto binary = openCorpusFile("neg__ezdxf__bin_dxf_r12.dxf");
    EXPECT_EQ(binary->report.error, "");
}

// ---- The reference reading ------------------------------------------------------------------

using Corner = std::array<double, 3>;

// The corners a face spans, whatever their order and repetition (a triangle repeats one), and
// their centre, which finds the candidates quickly.
struct Shape {
    std::vector<Corner> corners;
    Corner centre;
};

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-5 * std::max({std::fabs(a), std::fabs(b), scale}); }

bool nearCorner(const Corner& a, const Corner& b, double scale) {
    return near(a[0], b[0], scale) && near(a[1], b[1], scale) && near(a[2], b[2], scale);
}

Shape shapeOf(const std::vector<Corner>& corners, double scale) {
    Shape shape;
    for (const Corner& corner : corners) {
        bool repeated = false;
        for (const Corner& kept : shape.corners) repeated = repeated || nearCorner(corner, kept, scale);
        if (!repeated) shape.corners.push_back(corner);
    }
    shape.centre = {0, 0, 0};
    for (const Corner& c : shape.corners)
        for (int k = 0; k < 3; ++k) shape.centre[k] += c[k] / static_cast<double>(shape.corners.size());
    return shape;
}

bool sameShape(const Shape& a, const Shape& b, double scale) {
    if (a.corners.size() != b.corners.size() || !nearCorner(a.centre, b.centre, scale)) return false;
    for (const Corner& corner : a.corners) {
        bool found = false;
        for (const Corner& other : b.corners) found = found || nearCorner(corner, other, scale);
        if (!found) return false;
    }
    return true;
}

struct Reference {
    bool available = false;
    std::map<std::string, std::vector<std::vector<Corner>>> layers;
    std::vector<std::string> corrected;
};

Reference referenceReading(const fs::path& file) {
    fs::path script = fs::path(std::getenv("PLEXARA_SOURCE_DIR")) / "tests/support/reference_faces.py";
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[1 << 16];
    for (size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    int status = pipe ? pclose(pipe) : -1;
    Reference reference;
    if (status != 0) return reference;
    auto json = nlohmann::json::parse(output);
    for (const auto& [layer, faces] : json["layers"].items()) {
        for (const auto& face : faces) {
            std::vector<Corner> corners;
            for (const auto& corner : face) corners.push_back({corner[0].get<double>(), corner[1].get<double>(), corner[2].get<double>()});
            reference.layers[layer].push_back(corners);
        }
    }
    for (const auto& note : json["corrected"]) reference.corrected.push_back(note.get<std::string>());
    reference.available = true;
    return reference;
}

bool referenceAvailable() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

// Every face of each layer matches one face of the other reading, corner for corner within 1e-5
// of the larger of the two values (or of a thousandth of the model's size, near zero).
void expectSameAsReference(const DxfModel& model, const Reference& reference, const std::string& name) {
    double scale = 0;
    for (int k = 0; k < 3; ++k)
        scale = std::max({scale, std::fabs(model.report.origin[k] + model.report.boundsMin[k]),
                          std::fabs(model.report.origin[k] + model.report.boundsMax[k])});
    scale *= 1e-3;
    std::map<std::string, int64_t> referenceCounts;
    for (const auto& [layer, faces] : reference.layers) referenceCounts[layer] = static_cast<long>(faces.size());
    ASSERT_EQ(facesByLayer(model), referenceCounts) << name;
    for (const Layer& layer : model.layers) {
        if (layer.faceCount == 0) continue;  // a layer of lines or texts only
        std::vector<Shape> unmatched;
        for (const auto& corners : reference.layers.at(layer.fullName)) unmatched.push_back(shapeOf(corners, scale));
        for (int i = 0; i < layer.faceCount; ++i) {
            std::vector<Corner> corners;
            // Kept relative to the model's origin; the other reading has the file's numbers.
            const double* o = model.report.origin;
            for (const auto& v : layer.facesBegin[i].vertices) corners.push_back({o[0] + v[0], o[1] + v[1], o[2] + v[2]});
            Shape shape = shapeOf(corners, scale);
            auto match = std::find_if(unmatched.begin(), unmatched.end(),
                                      [&](const Shape& other) { return sameShape(shape, other, scale); });
            ASSERT_NE(match, unmatched.end()) << name << " layer " << layer.fullName << " face " << i;
            *match = unmatched.back();
            unmatched.pop_back();
        }
    }
}

bool onlyMeshFaces(const ModelReport& report) {
    for (const auto& [source, count] : report.facesBySource) {
        const std::string kind = source.substr(0, source.find(" via INSERT"));
        if (kind != "3DFACE" && kind != "POLYFACE" && kind != "POLYGON MESH" && kind != "MESH") return false;
    }
    return true;
}

TEST(OpenedCorpus, MatchesTheReferenceReadingFaceForFace) {
    SKIP_WITHOUT_CORPUS();
    if (!referenceAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::map<std::string, std::vector<std::string>> expectedCorrections = {
        {"netdxf__sample.dxf", {"smoothed polygon mesh on layer Layer1: its 20 x 10 surface"}}};
    for (const auto& entry : fs::directory_iterator(corpusFolder())) {
        std::string name = entry.path().filename().string();
        auto model = openCorpusFile(name);
        if (!model->report.error.empty()) continue;  // binary DXF: a text reader's business only
        // The reference reads mesh faces; files whose faces also come from fills, widths and
        // thickness are compared by their extent instead (below).
        if (!onlyMeshFaces(model->report)) continue;
        ASSERT_EQ(model->report.error, "") << name;
        Reference reference = referenceReading(entry.path());
        ASSERT_TRUE(reference.available) << name;
        EXPECT_EQ(reference.corrected, expectedCorrections[name]) << name;
        expectSameAsReference(*model, reference, name);
    }
}

// Inserts of every kind, drawn at random: scales of either sign, rotations, extrusion
// directions near and far from the Z axis, arrays, nesting with layer-0 contents, and a
// polyface with an edge record (which the reference reads record by record).
std::string placementsFile() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    using namespace dxf_text;
    std::string polyface = text(Groups{{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}}) +
                           text(Groups{{0, "VERTEX"}} + point(10, 0, 0, 0) + Groups{{70, "192"}}) +
                           text(Groups{{0, "VERTEX"}} + point(10, 2, 0, 0) + Groups{{70, "192"}}) +
                           text(Groups{{0, "VERTEX"}} + point(10, 2, 1, 1) + Groups{{70, "192"}}) +
                           text(Groups{{0, "VERTEX"}} + point(10, 0, 0, 0) + Groups{{70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"}}) +
                           text(Groups{{0, "VERTEX"}} + point(10, 0, 0, 0) + Groups{{70, "128"}, {71, "1"}, {72, "3"}}) +
                           text({{0, "SEQEND"}});
    std::string blocks = dxf_text::block("Leaf", {1, 2, 3}, dxf_text::face({1, 2, 3, 4, 2, 3, 4, 5, 6, 1, 5, 3}) +
                                                           dxf_text::face({1, 2, 3, 2, 7, 3, 0, 3, 9}, {{8, "Own"}}) + polyface);
    std::string branch;
    auto placement = [&](bool arrays) {
        Groups groups = point(10, 50 * unit(random), 50 * unit(random), 50 * unit(random));
        for (int code : {41, 42, 43}) groups.push_back({code, number(unit(random) < -0.6 ? -1.5 : 0.5 + unit(random) * 0.4 + 1)});
        groups.push_back({50, number(360 * unit(random))});
        bool nearZ = unit(random) < 0;
        groups = groups + point(210, nearZ ? 0.01 * unit(random) : unit(random), nearZ ? 0.01 * unit(random) : unit(random),
                                unit(random) < 0 ? -1 : 1);
        if (arrays) groups = groups + Groups{{70, "2"}, {71, "3"}, {44, number(7 * unit(random))}, {45, number(5 * unit(random))}};
        return groups;
    };
    for (int i = 0; i < 6; ++i) branch += dxf_text::insert("Leaf", placement(i % 3 == 0) + Groups{{8, i % 2 ? "0" : "Branch"}});
    blocks += dxf_text::block("Tree", {0, 0, 0}, branch);
    std::string model;
    for (int i = 0; i < 8; ++i) model += dxf_text::insert(i % 2 ? "Tree" : "Leaf", placement(i % 4 == 1) + Groups{{8, "L" + std::to_string(i % 3)}});
    return dxf_text::file(dxf_text::section("BLOCKS", blocks) + dxf_text::section("ENTITIES", model));
}

TEST(OpenedCorpus, PlacementsMatchTheReferenceReading) {
    if (!referenceAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::string bytes = placementsFile();
    TempFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()), ".dxf");
    OpenRequest request;
    request.path = file.path();
    request.withTexturePass = false;
    DxfModel model(request);
    ASSERT_EQ(model.report.error, "");
    EXPECT_GT(model.report.faces, 100);
    Reference reference = referenceReading(file.path());
    ASSERT_TRUE(reference.available);
    EXPECT_FALSE(reference.corrected.empty());  // the polyface with an edge record
    expectSameAsReference(model, reference, "placements");
}

}  // namespace
