// Real drawings' lines, curves, fills and faces against an independent reading: the extent of
// what python3-ezdxf makes of the same entities (tests/support/reference_extent.py), file by
// file over both corpus folders; and the area solid hatches fill, point by point, against
// ezdxf's boundary paths by the odd rule (tests/support/reference_hatches.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geometry/curve_steps.h"
#include "model/dxf_model.h"

namespace {

namespace fs = std::filesystem;

struct Extent {
    int status = -1;  // the script's exit status: 0 read, 3 nothing of the kinds drawn
    double min[3] = {}, max[3] = {};
    bool thickness = false;  // some entity has one, which the reference does not sweep
    // Model space's RAY and XLINE: base, direction, both ways (they have no extent of their own).
    struct Unbounded {
        double base[3], direction[3];
        bool bothWays;
    };
    std::vector<Unbounded> unbounded;
};

// The standard output of a reference script run on the file, and its exit status.
std::string runReference(const char* scriptName, const fs::path& file, int& exitStatus) {
    fs::path script = fs::path(std::getenv("PLEXARA_SOURCE_DIR")) / "tests/support" / scriptName;
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    for (size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    const int status = pipe ? pclose(pipe) : -1;
#ifdef _WIN32
    exitStatus = status;  // Windows' pclose gives the exit status itself
#else
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return output;
}

Extent referenceExtent(const fs::path& file) {
    Extent extent;
    const std::string output = runReference("reference_extent.py", file, extent.status);
    if (extent.status != 0) return extent;
    auto json = nlohmann::json::parse(output);
    for (int k = 0; k < 3; ++k) {
        extent.min[k] = json["min"][k].get<double>();
        extent.max[k] = json["max"][k].get<double>();
    }
    extent.thickness = json["thickness"].get<bool>();
    for (const auto& line : json["unbounded"]) {
        Extent::Unbounded u = {};
        for (int k = 0; k < 3; ++k) u.base[k] = line[0][k].get<double>(), u.direction[k] = line[1][k].get<double>();
        u.bothWays = line[2].get<bool>();
        extent.unbounded.push_back(u);
    }
    return extent;
}

// Whether the point lies on the ray or line (within the tolerance).
bool onUnbounded(const Extent::Unbounded& u, const double p[3], double tolerance) {
    double along = 0, squared = 0, d2 = 0;
    for (int k = 0; k < 3; ++k) along += (p[k] - u.base[k]) * u.direction[k], d2 += u.direction[k] * u.direction[k];
    if (!(d2 > 0)) return false;
    along /= d2;
    if (!u.bothWays && along < -tolerance) return false;
    for (int k = 0; k < 3; ++k) squared += std::pow(p[k] - u.base[k] - along * u.direction[k], 2);
    return std::sqrt(squared) <= tolerance;
}

// A segment of one of the reference's rays or construction lines: both its ends on it.
bool onAnUnbounded(const DxfModel& model, const Segment& s, const Extent& reference) {
    const double* o = model.report.origin;
    double ends[2][3];
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 3; ++k) ends[e][k] = o[k] + s.ends[e][k];
    const double tolerance = 1e-3 * (1 + std::fabs(ends[0][0]) + std::fabs(ends[1][0]));
    for (const Extent::Unbounded& u : reference.unbounded)
        if (onUnbounded(u, ends[0], tolerance) && onUnbounded(u, ends[1], tolerance)) return true;
    return false;
}

// The extent of the faces and segments alone (the report's covers texts too), but for those
// of the reference's rays and construction lines, which are cut to it.
bool facesAndSegmentsExtent(const DxfModel& model, const Extent& reference, Extent& extent, size_t& onUnbounded) {
    onUnbounded = 0;
    for (int k = 0; k < 3; ++k) extent.min[k] = INFINITY, extent.max[k] = -INFINITY;
    // Kept relative to the model's origin; the reference has the file's numbers.
    const double* o = model.report.origin;
    auto take = [&](const float* p) {
        for (int k = 0; k < 3; ++k)
            extent.min[k] = std::fmin(extent.min[k], o[k] + p[k]), extent.max[k] = std::fmax(extent.max[k], o[k] + p[k]);
    };
    for (const Layer& layer : model.layers) {
        for (int i = 0; i < layer.faceCount; ++i)
            for (const auto& corner : layer.facesBegin[i].vertices) take(corner);
        for (const Segment& s : layer.segments)
            if (onAnUnbounded(model, s, reference))
                ++onUnbounded;
            else
                for (const auto& end : s.ends) take(end);
    }
    return extent.min[0] <= extent.max[0];
}

bool referenceAvailable() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

TEST(OpenedExtentCorpus, LinesCurvesAndFillsSpanWhatTheReferenceDraws) {
    const fs::path corpus = std::getenv("PLEXARA_CORPUS_DIR");
    if (!fs::is_directory(corpus / "dxf-2d")) GTEST_SKIP() << "no corpus at " << corpus;
    if (!referenceAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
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
            size_t unboundedDrawn = 0;
            const bool drawn = facesAndSegmentsExtent(model, reference, ours, unboundedDrawn);
            EXPECT_EQ(unboundedDrawn, reference.unbounded.size()) << name;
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
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(name + " axis " + std::to_string(k));
                // A thickness swept only adds to the extent.
                if (reference.thickness) {
                    EXPECT_LE(ours.min[k], reference.min[k] + tolerance);
                    EXPECT_GE(ours.max[k], reference.max[k] - tolerance);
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

using Outline = std::vector<std::array<double, 2>>;

bool insideByTheOddRule(const std::vector<Outline>& paths, double x, double y) {
    bool inside = false;
    for (const Outline& path : paths)
        for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
            const auto &a = path[i], &b = path[j];
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
        }
    return inside;
}

bool insideAFace(const DxfModel& model, double x, double y) {
    x -= model.report.origin[0];  // the faces are kept relative to it
    y -= model.report.origin[1];
    for (const Layer& layer : model.layers)
        for (int f = 0; f < layer.faceCount; ++f) {
            const auto& v = layer.facesBegin[f].vertices;
            double d[3];
            for (int k = 0; k < 3; ++k) {
                const auto &a = v[k], &b = v[(k + 1) % 3];
                d[k] = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            }
            if ((d[0] >= 0 && d[1] >= 0 && d[2] >= 0) || (d[0] <= 0 && d[1] <= 0 && d[2] <= 0)) return true;
        }
    return false;
}

// Drawings whose faces are all solid hatches in the ground plane: a point is filled in ours
// where it is inside by the odd rule of some hatch's paths in ezdxf's. Points within the
// curves' deviation of a boundary may differ: at most one in two hundred.
TEST(OpenedExtentCorpus, SolidHatchesFillWhatTheirPathsBound) {
    const fs::path corpus = std::getenv("PLEXARA_CORPUS_DIR");
    if (!fs::is_directory(corpus / "dxf-2d")) GTEST_SKIP() << "no corpus at " << corpus;
    if (!referenceAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(corpus / "dxf-2d")) {
        const std::string name = entry.path().filename().string();
        OpenRequest request;
        request.path = entry.path().string();
        request.withTexturePass = false;
        DxfModel model(request);
        if (model.report.facesBySource.size() != 1 || !model.report.facesBySource.count("HATCH")) continue;
        int status = -1;
        const auto json = nlohmann::json::parse(runReference("reference_hatches.py", entry.path(), status));
        ASSERT_EQ(status, 0) << name;
        std::vector<std::vector<Outline>> hatches;
        double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
        for (const auto& hatch : json["hatches"]) {
            std::vector<Outline>& paths = hatches.emplace_back();
            for (const auto& path : hatch) {
                Outline& outline = paths.emplace_back();
                for (const auto& p : path) {
                    outline.push_back({p[0].get<double>(), p[1].get<double>()});
                    for (int k = 0; k < 2; ++k) low[k] = std::fmin(low[k], p[k].get<double>()), high[k] = std::fmax(high[k], p[k].get<double>());
                }
            }
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<double> across(0, 1);
        int differ = 0, filled = 0;
        const int samples = 2000;
        for (int i = 0; i < samples; ++i) {
            const double x = low[0] + (high[0] - low[0]) * across(random), y = low[1] + (high[1] - low[1]) * across(random);
            bool reference = false;
            for (const auto& paths : hatches) reference = reference || insideByTheOddRule(paths, x, y);
            filled += reference;
            differ += reference != insideAFace(model, x, y);
        }
        EXPECT_LE(differ, samples / 200) << name;
        EXPECT_GT(filled, samples / 20) << name;  // the sampling reaches the fill
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
