// Binary DXF files read as opened models: the same model as their text form (both written by
// python3-ezdxf, tests/support/binary_twins.py), and files cut anywhere read cleanly or refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/dxf_model.h"
#include "test_temp_file.h"
#include "test_temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<DxfModel> openModel(const fs::path& path) {
    OpenRequest request;
    request.path = path.string();
    request.withTexturePass = false;
    return std::make_unique<DxfModel>(request);
}

// Everything an opened model holds (faces, lines, texts), written out bit for bit, its file's
// name left out.
std::string modelText(const DxfModel& model) {
    std::ostringstream out;
    out << std::hexfloat;
    const ModelReport& r = model.report;
    out << "error " << r.error << "\nfaces " << r.faces << " bounds " << r.hasBounds;
    for (int axis = 0; axis < 3; ++axis) out << ' ' << r.boundsMin[axis] << ' ' << r.boundsMax[axis];
    for (const auto& [source, count] : r.facesBySource) out << "\nsource " << source << ' ' << count;
    out << "\nsegments " << r.segments;
    for (const auto& [source, count] : r.segmentsBySource) out << "\nsegment source " << source << ' ' << count;
    for (const auto& [what, count] : r.skipped) out << "\nskipped " << what << ' ' << count;
    for (std::string note : r.notes) {
        if (note.rfind(r.fileName, 0) == 0) note.erase(0, r.fileName.size());
        out << "\nnote " << note;
    }
    for (const Layer& layer : model.layers) {
        out << "\nlayer " << layer.fullName << ' ' << layer.faceCount << " table " << layer.hasTableColour;
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const Face& face = layer.facesBegin[i];
            out << "\n ";
            for (const auto& corner : face.vertices) out << ' ' << corner[0] << ' ' << corner[1] << ' ' << corner[2];
            const FaceLook& look = layer.looks[static_cast<size_t>(i)];
            out << " rgb " << int(look.rgb[0]) << ' ' << int(look.rgb[1]) << ' ' << int(look.rgb[2]) << " hidden "
                << int(look.hiddenEdges);
        }
        for (const Segment& segment : layer.segments)
            out << "\n line " << segment.ends[0][0] << ' ' << segment.ends[0][1] << ' ' << segment.ends[0][2] << ' '
                << segment.ends[1][0] << ' ' << segment.ends[1][1] << ' ' << segment.ends[1][2] << " rgb "
                << int(segment.rgb[0]) << ' ' << int(segment.rgb[1]) << ' ' << int(segment.rgb[2]);
    }
    for (const ModelText& text : model.texts.texts) {
        out << "\ntext " << text.slot << " \"" << text.text << "\" " << text.insert[0] << ' ' << text.insert[1] << ' '
            << text.insert[2] << ' ' << text.height;
        for (size_t i = text.firstGlyph; i < text.firstGlyph + text.glyphCount; ++i) {
            const TextGlyph& glyph = model.texts.glyphs[i];
            out << "\n  " << int(glyph.glyph) << " rgb " << int(glyph.rgb[0]) << ' ' << int(glyph.rgb[1]) << ' '
                << int(glyph.rgb[2]);
            for (const auto& corner : glyph.corners) out << ' ' << corner[0] << ' ' << corner[1] << ' ' << corner[2];
        }
    }
    return out.str();
}

const char* sourceDir() { return std::getenv("PLEXARA_SOURCE_DIR"); }

fs::path corpusFile(const char* name) {
    const char* corpus = std::getenv("PLEXARA_CORPUS_DIR");
    return corpus ? fs::path(corpus) / "dxf" / name : fs::path();
}

bool ezdxfAvailable() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

TEST(BinaryDxf, ReadsAsItsTextForm) {
    if (!sourceDir() || !ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempFolder folder;
    std::string command = "/usr/bin/python3 '" + std::string(sourceDir()) + "/tests/support/binary_twins.py' '" +
                          folder.path() + "'";
    fs::path corpusBinary = corpusFile("neg__ezdxf__bin_dxf_r12.dxf");
    if (fs::exists(corpusBinary)) command += " '" + corpusBinary.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int pairs = 0;
    size_t texts = 0, lines = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(folder.path()))) {
        std::string name = entry.path().filename().string();
        if (name.size() < 8 || name.substr(name.size() - 8) != ".bin.dxf") continue;
        fs::path textForm = entry.path().parent_path() / (name.substr(0, name.size() - 8) + ".dxf");
        auto binary = openModel(entry.path());
        auto text = openModel(textForm);
        EXPECT_EQ(binary->report.error, "") << name;
        EXPECT_EQ(modelText(*binary), modelText(*text)) << name;
        texts += binary->texts.texts.size();
        lines += static_cast<size_t>(binary->report.segments);
        ++pairs;
    }
    EXPECT_GE(pairs, 2);
    EXPECT_GT(texts, 0u);
    EXPECT_GT(lines, 0u);
}

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every cut of a binary file: what lies before the cut is read and the end noted, or, cut within
// a group, the file is refused with the byte where that group starts.
TEST(BinaryDxf, AFileCutAnywhereIsReadToItsCutOrRefused) {
    fs::path path = corpusFile("neg__ezdxf__bin_dxf_r12.dxf");
    if (!fs::exists(path)) GTEST_SKIP() << "no corpus";
    std::vector<uint8_t> whole = bytesOf(path);
    int refused = 0, read = 0;
    for (size_t cut = 22; cut < whole.size(); cut += 7) {
        TempFile file(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)), ".dxf");
        auto model = openModel(file.path());
        const std::string& error = model->report.error;
        if (error.empty()) {
            bool noted = false;
            for (const std::string& note : model->report.notes) noted = noted || note == "the file ends before its EOF line";
            EXPECT_TRUE(noted) << cut;
            ++read;
        } else {
            EXPECT_NE(error.find(": byte "), std::string::npos) << error;
            EXPECT_NE(error.find("the file ends within a group"), std::string::npos) << error;
            ++refused;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

TEST(BinaryDxf, ACorruptGroupStopsTheReadingWithItsByte) {
    std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    std::string section("\0SECTION\0\x02" "ENTITIES\0", 19);
    std::string unknown("\xB4\x01\x02\x03", 4);  // one-byte code 180, which has no value form
    std::vector<uint8_t> bytes;
    for (const std::string& part : {sentinel, section, unknown}) bytes.insert(bytes.end(), part.begin(), part.end());
    TempFile file(bytes, ".dxf");
    auto model = openModel(file.path());
    EXPECT_EQ(model->report.error, std::string("Cannot read ") + file.path() +
                                       ": byte 41: group code 180 has no known value form");
}

}  // namespace
