// Real drawings' lines, curves, fills and faces against an independent reading: the extent of
// what python3-ezdxf makes of the same entities (tests/support/reference_extent.py), file by
// file over both corpus folders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "geometry/curve_steps.h"
#include "model/dxf_model.h"

namespace {

namespace fs = std::filesystem;

struct Extent {
    int status = -1;  // the script's exit status: 0 read, 3 nothing of the kinds drawn
    double min[3] = {}, max[3] = {};
};

Extent referenceExtent(const fs::path& file) {
    fs::path script = fs::path(std::getenv("PLEXARA_SOURCE_DIR")) / "tests/support/reference_extent.py";
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    for (size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    const int status = pipe ? pclose(pipe) : -1;
    Extent extent;
    extent.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (extent.status != 0) return extent;
    auto json = nlohmann::json::parse(output);
    for (int k = 0; k < 3; ++k) {
        extent.min[k] = json["min"][k].get<double>();
        extent.max[k] = json["max"][k].get<double>();
    }
    return extent;
}

// The extent of the faces and segments alone (the report's covers texts too).
bool facesAndSegmentsExtent(const DxfModel& model, Extent& extent) {
    for (int k = 0; k < 3; ++k) extent.min[k] = INFINITY, extent.max[k] = -INFINITY;
    auto take = [&](const float* p) {
        for (int k = 0; k < 3; ++k) extent.min[k] = std::fmin(extent.min[k], p[k]), extent.max[k] = std::fmax(extent.max[k], p[k]);
    };
    for (const Layer& layer : model.layers) {
        for (int i = 0; i < layer.faceCount; ++i)
            for (const auto& corner : layer.facesBegin[i].vertices) take(corner);
        for (const Segment& s : layer.segments)
            for (const auto& end : s.ends) take(end);
    }
    return extent.min[0] <= extent.max[0];
}

bool referenceAvailable() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

TEST(OpenedExtentCorpus, LinesCurvesAndFillsSpanWhatTheReferenceDraws) {
    const fs::path corpus = std::getenv("PLEXARA_CORPUS_DIR");
    if (!fs::is_directory(corpus / "dxf-2d")) GTEST_SKIP() << "no corpus at " << corpus;
    if (!referenceAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // Where the two readings differ by design, ours lies within the reference's on x and y:
    // ezdxf mitres the joints of wide polylines (and does not sweep thickness).
    const std::set<std::string> within = {"ezdxf__POLI-ALL210_12.DXF"};
    int compared = 0;
    for (const char* folder : {"dxf", "dxf-2d"}) {
        for (const auto& entry : fs::directory_iterator(corpus / folder)) {
            const std::string name = entry.path().filename().string();
            OpenRequest request;
            request.path = entry.path().string();
            request.withTexturePass = false;
            DxfModel model(request);
            if (!model.report.error.empty()) continue;  // binary DXF: a text reader's business only
            const Extent reference = referenceExtent(entry.path());
            Extent ours;
            const bool drawn = facesAndSegmentsExtent(model, ours);
            if (reference.status == 3) {
                EXPECT_FALSE(drawn) << name;
                continue;
            }
            ASSERT_EQ(reference.status, 0) << name;
            ASSERT_TRUE(drawn) << name;
            double size = 0;
            for (int k = 0; k < 3; ++k) size += std::pow(reference.max[k] - reference.min[k], 2);
            // Chords stray up to the deviation allowed inside a curve's extreme.
            const double tolerance = 2 * CURVE_DEVIATION * std::sqrt(size) + 1e-4;
            for (int k = 0; k < (within.count(name) ? 2 : 3); ++k) {
                SCOPED_TRACE(name + " axis " + std::to_string(k));
                if (within.count(name)) {
                    EXPECT_GE(ours.min[k], reference.min[k] - tolerance);
                    EXPECT_LE(ours.max[k], reference.max[k] + tolerance);
                } else {
                    EXPECT_NEAR(ours.min[k], reference.min[k], tolerance);
                    EXPECT_NEAR(ours.max[k], reference.max[k], tolerance);
                }
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
