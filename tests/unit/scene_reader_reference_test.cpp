// The no-argument reader on random files of faces whose corners stand in the usual order, each
// line written one of the ways a line reader reads alike (code lines padded or spaced anyhow,
// LF or CR LF line by line, values of every length and of odd forms, names that repeat, lines
// before the name, files past the buffer's end), compared with a plain reading of the same
// rules line by line: the scan for "3DFACE", the search for "8" and "10", then the 23 lines by
// their place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "model/dxf_model.h"
#include "state/flags.h"
#include "test_temp_folder.h"

namespace {

// Lines as the reader's text mode has them: LF ends a line, a CR right before it is dropped.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t feed = bytes.find('\n', begin);
        if (feed == std::string::npos) feed = bytes.size();
        size_t end = feed > begin && bytes[feed - 1] == '\r' ? feed - 1 : feed;
        lines.push_back(bytes.substr(begin, end - begin));
        begin = feed + 1;
    }
    return lines;
}

// What readLine compares: spaces removed, cut at a NUL.
std::string compared(const std::string& line) {
    std::string kept;
    for (char c : line) {
        if (c == '\0') break;
        if (c != ' ') kept += c;
    }
    return kept;
}

struct ReferenceFace {
    std::string layer;  // "" and unnamed: the unnamed slot
    bool named;
    float corners[12];
};

// The rules, for files whose every line is shorter than the readers' limits and whose faces all
// reach their last corner.
std::vector<ReferenceFace> referenceReading(const std::string& bytes) {
    std::vector<std::string> lines = linesOf(bytes);
    std::vector<ReferenceFace> faces;
    size_t at = 2;  // after "0" and "SECTION"
    while (at < lines.size()) {
        std::string line = compared(lines[at]);
        if (line == "EOF") break;
        if (line != "3DFACE") {
            ++at;
            continue;
        }
        ++at;
        while (compared(lines[at]) != "8" && compared(lines[at]) != "10") ++at;
        ReferenceFace face{};
        face.named = compared(lines[at]) == "8";
        if (face.named) {
            face.layer = compared(lines[++at]).substr(0, LAYER_NAME_LENGTH);
            while (compared(lines[at]) != "10") ++at;
        }
        for (int i = 0; i < 12; ++i)
            face.corners[i] = static_cast<float>(std::strtod(lines[at + 1 + 2 * i].c_str(), nullptr));
        at += 23;  // the last value line; scanning goes on from it
        faces.push_back(face);
    }
    return faces;
}

class Writer {
public:
    explicit Writer(uint64_t seed) : random(seed) {}

    std::string file(int faces) {
        std::string bytes = "0" + end() + "SECTION" + end() + code("2") + "ENTITIES" + end();
        const char* names[] = {"0", "Wall", "roof_tiles.jpg", "A very long layer name of forty chars"};
        for (int f = 0; f < faces; ++f) {
            bytes += code("0") + "3DFACE" + end();
            if (chance(10)) bytes += code("5") + "2F" + end() + code("100") + "AcDbEntity" + end();
            if (!chance(5)) bytes += code("8") + names[random() % (chance(90) ? 2 : 4)] + end();
            if (chance(5)) bytes += code("62") + "7" + end();
            const char* codes[12] = {"10", "20", "30", "11", "21", "31", "12", "22", "32", "13", "23", "33"};
            for (const char* c : codes) bytes += code(c) + value() + end();
        }
        return bytes + code("0") + "ENDSEC" + end() + code("0") + "EOF" + end();
    }

private:
    bool chance(int percent) { return static_cast<int>(random() % 100) < percent; }

    // Mostly one form per file, now and then any other.
    std::string end() { return chance(crlfShare) ? "\r\n" : "\n"; }

    std::string code(const char* text) {
        std::string line = chance(90) ? std::string(padding, ' ') + text : std::string(random() % 4, ' ') + text;
        if (chance(2)) line += ' ';
        if (chance(1) && line.size() > 1) line.insert(line.size() - 1, " ");
        return line + end();
    }

    std::string value() {
        std::string v;
        int kind = static_cast<int>(random() % 100);
        if (kind < 85) {  // writers' values: a sign, digits, a point
            if (chance(50)) v += '-';
            int digits = 1 + static_cast<int>(random() % (chance(90) ? 10 : 26));
            int point = static_cast<int>(random() % (digits + 1));
            for (int d = 0; d < digits; ++d) {
                if (d == point && d > 0) v += '.';
                v += static_cast<char>('0' + random() % 10);
            }
        } else {
            const char* odd[] = {"1e5", "-2.5E-3", " 7.25", "+4", "12abc", "", "-", ".", "-0", "0.000",
                                 "5.", ".5", "-.5", "1.2.3", "3 4", "1e400", "9007199254740993", "\t8"};
            v = odd[random() % (sizeof odd / sizeof odd[0])];
        }
        return v.substr(0, 28);
    }

    std::mt19937_64 random;
    size_t padding = random() % 3;
    int crlfShare = static_cast<int>(random() % 3) == 0 ? 97 : (random() % 5 == 0 ? 3 : 0);
};

TEST(DxfReaderReference, RandomUsualFilesReadAsTheRulesSay) {
    TempFolder folder;
    for (int file = 0; file < 60; ++file) {
        Writer writer(1000 + static_cast<uint64_t>(file));
        int faces = file % 10 == 9 ? 3000 : 1 + file * 7;  // some past the 256 KB buffer
        std::string bytes = writer.file(faces);
        folder.write("data/1.dxf", bytes);
        fake::reset();
        sceneError = false;
        auto model = std::make_unique<DxfModel>("data/1.dxf");
        ASSERT_FALSE(sceneError) << "file " << file;
        std::vector<ReferenceFace> expected = referenceReading(bytes);
        // Slots in the order names first appear; the unnamed one where the first unnamed face is.
        std::vector<int> next(LAYER_COUNT, 0);
        for (size_t f = 0; f < expected.size(); ++f) {
            const ReferenceFace& e = expected[f];
            int slot = e.named ? model->findLayer(e.layer.c_str()) : model->unnamedLayer();
            ASSERT_NE(slot, NO_LAYER) << "file " << file << " face " << f;
            const Layer& layer = model->layers[slot];
            ASSERT_LT(next[slot], layer.faceCount) << "file " << file << " face " << f;
            const Face& got = layer.facesBegin[next[slot]++];
            ASSERT_EQ(std::memcmp(got.vertices, e.corners, sizeof e.corners), 0)
                << "file " << file << " face " << f << " layer '" << e.layer << "'";
            Face normal{};
            std::memcpy(normal.vertices, e.corners, sizeof e.corners);
            computeNormal(normal);
            ASSERT_EQ(std::memcmp(got.normal, normal.normal, sizeof normal.normal), 0) << "file " << file;
        }
        for (int slot = 0; slot < LAYER_COUNT; ++slot)
            ASSERT_EQ(next[slot], model->layers[slot].faceCount) << "file " << file << " slot " << slot;
    }
    sceneError = false;
}

}  // namespace
