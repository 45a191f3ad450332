// What the no-argument DXF reader leaves, kept bit for bit: generated files (every path of the
// reader, its failures among them) and the real-world corpus are read with and without the
// texture pass, and a digest of everything the reading leaves — every layer slot with its faces,
// sceneError, the message boxes in order, the open file descriptors — is compared with the one
// recorded in dxf_reader_digests.txt next to this file.
//
// Record the digests again only when what the reader leaves is meant to change (or the generated
// files change), from the build that is to be the reference:
//   PLEXARA_RECORD_DXF_DIGESTS=1 build/tests/plexara_unit_tests --gtest_filter='DxfReaderDigest.*'
// A file that reads differently is written to the temp folder (its path is in the failure) so
// that the difference can be reproduced.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "state/flags.h"
#include "test_dxf_variants.h"
#include "test_open_files.h"
#include "test_temp_folder.h"
#include "test_corpus.h"

namespace {

constexpr const char* CORPUS_PREFIX = "corpus/";
constexpr int DETAILED_MISMATCHES = 20;  // beyond these only the count is reported

// 64-bit FNV-1a over bytes; integers go in byte by byte from the lowest, so that the digest does
// not depend on the machine's byte order.
class Digest {
public:
    void byte(uint8_t b) {
        value ^= b;
        value *= 0x100000001B3;
    }
    void bytes(const std::string& text) {
        integer(text.size());
        for (char c : text) byte(static_cast<uint8_t>(c));
    }
    void integer(uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) byte(static_cast<uint8_t>(v));
    }
    void real(float f) { integer(std::bit_cast<uint32_t>(f)); }
    uint64_t value = 0xCBF29CE484222325;
};

std::string hex(uint64_t v) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) text[static_cast<size_t>(i)] = DIGITS[v & 15];
    return text;
}

uint64_t digestOf(const std::string& bytes) {
    Digest d;
    d.bytes(bytes);
    return d.value;
}

// A reading as the digest file lists it.
struct Entry {
    std::string key;     // case and pass
    std::string digest;  // of what the reading left
    std::string input;   // of the file's bytes: tells a changed file from a changed reading
    std::string summary;
};

// Reads path as the viewer makes its scene and digests everything the reading leaves.
Entry readAndDigest(const std::string& key, const char* path, bool texturePass, bool errorBefore,
                    std::string* boxes) {
    fake::reset();
    sceneError = errorBefore;
    int descriptorsBefore = openDescriptorCount();
    auto shown = std::make_unique<ShownModel>(path, texturePass);
    const DxfModel* model = &shown->model;
    int descriptorsLeft = openDescriptorCount() - descriptorsBefore;
    Digest d;
    int faces = 0, slots = 0;
    for (int slot = 0; slot < model->slotCount(); ++slot) {
        const Layer& layer = model->layers[slot];
        std::string name(layer.name, strnlen(layer.name, sizeof layer.name));
        d.bytes(name);
        d.integer(static_cast<uint32_t>(layer.faceCount));
        d.integer(static_cast<uint32_t>(layer.capacity()));
        d.byte(shown->reportedTextured(slot));
        d.integer(shown->surfaceOf(slot).texture);
        for (float c : shown->surfaceOf(slot).colour) d.real(c);
        for (int i = 0; i < layer.faceCount; ++i) {
            const Face& face = layer.facesBegin[i];
            for (const auto& corner : face.vertices)
                for (float v : corner) d.real(v);
            for (float v : face.normal) d.real(v);
        }
        faces += layer.faceCount;
        slots += layer.faceCount > 0;
    }
    d.byte(sceneError);
    const auto& recorded = fake::state().boxes;
    d.integer(recorded.size());
    for (const fake::RecordedBox& box : recorded) {
        d.bytes(box.text);
        d.bytes(box.caption);
        d.integer(static_cast<uint64_t>(box.buttons));
        d.integer(static_cast<uint64_t>(box.icon));
        d.integer(static_cast<uint64_t>(box.owner));
        if (boxes) *boxes += " [" + box.text + " / " + box.caption + "]";
    }
    d.integer(static_cast<uint32_t>(descriptorsLeft));
    std::ostringstream summary;
    summary << "faces=" << faces << " slots=" << slots << " boxes=" << recorded.size()
            << " error=" << sceneError << " fds=" << descriptorsLeft;
    sceneError = false;
    return {key, hex(d.value), "", summary.str()};
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string digestFilePath() {
    const char* source = std::getenv("PLEXARA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/unit/dxf_reader_digests.txt";
}

bool recording() {
    const char* record = std::getenv("PLEXARA_RECORD_DXF_DIGESTS");
    return record && std::string(record) == "1";
}

std::vector<Entry> loadEntries() {
    std::vector<Entry> entries;
    std::ifstream in(digestFilePath());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, pass;
        Entry e;
        fields >> name >> pass >> e.digest >> e.input;
        std::getline(fields >> std::ws, e.summary);
        e.key = name + " " + pass;
        entries.push_back(e);
    }
    return entries;
}

bool inCorpus(const std::string& key) { return key.rfind(CORPUS_PREFIX, 0) == 0; }

// Replaces the recorded entries of one group (generated or corpus) and keeps the other's.
void record(const std::vector<Entry>& fresh, bool corpus) {
    std::vector<Entry> kept;
    for (const Entry& e : loadEntries())
        if (inCorpus(e.key) != corpus) kept.push_back(e);
    std::vector<Entry> all = corpus ? kept : fresh;
    all.insert(all.end(), corpus ? fresh.begin() : kept.begin(), corpus ? fresh.end() : kept.end());
    std::ofstream out(digestFilePath(), std::ios::binary | std::ios::trunc);
    out << "# What the no-argument DXF reader leaves for each file of dxf_reader_digest_test.cpp,\n"
           "# recorded from the reference build (PLEXARA_RECORD_DXF_DIGESTS=1 rewrites this file).\n"
           "# case pass digest input-digest summary\n";
    for (const Entry& e : all) out << e.key << ' ' << e.digest << ' ' << e.input << ' ' << e.summary << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << digestFilePath();
}

struct Case {
    std::string name;
    std::string path;   // read from here
    std::string bytes;  // the file's, written to path first unless it is an existing file
    bool write = true;
    bool errorBefore = false;
};

// Keeps the bytes of a file that reads differently where the developer can read it again.
std::string keepForReproducing(const Case& c) {
    if (!c.write) return c.path;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "plexara-dxf-digest";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string path = (folder / (c.name + ".dxf")).string();
    std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    return path;
}

// Reads every case in both passes and compares with, or records, the digest file's group.
void check(const std::vector<Case>& cases, bool corpus) {
    TempFolder folder;  // the texture pass looks for images in data/ here, and finds none
    std::vector<Entry> fresh;
    std::map<std::string, size_t> recordedAt;
    std::vector<Entry> recorded = loadEntries();
    for (size_t i = 0; i < recorded.size(); ++i) recordedAt[recorded[i].key] = i;
    if (!recording() && recorded.empty()) FAIL() << "no digests recorded in " << digestFilePath();
    int mismatches = 0;
    for (const Case& c : cases) {
        if (c.write) folder.write(c.path, c.bytes);
        std::string input = hex(digestOf(c.bytes));
        for (bool texturePass : {true, false}) {
            std::string key = c.name + (texturePass ? " textures" : " plain");
            std::string boxes;
            Entry e = readAndDigest(key, c.path.c_str(), texturePass, c.errorBefore, &boxes);
            e.input = input;
            e.summary += " bytes=" + std::to_string(c.bytes.size());
            fresh.push_back(e);
            if (recording()) continue;
            auto at = recordedAt.find(key);
            if (at != recordedAt.end() && recorded[at->second].digest == e.digest) continue;
            if (++mismatches > DETAILED_MISMATCHES) continue;
            if (at == recordedAt.end()) {
                ADD_FAILURE() << key << ": no digest recorded for this reading";
                continue;
            }
            const Entry& was = recorded[at->second];
            ADD_FAILURE() << key << " reads differently\n  recorded: " << was.summary
                          << "\n  now:      " << e.summary << "\n  boxes now:" << boxes
                          << (was.input != e.input ? "\n  (the file itself is not the one recorded)" : "")
                          << "\n  file: " << keepForReproducing(c)
                          << (c.errorBefore ? " (read with sceneError set)" : "");
        }
        // A new file for each case: rewriting one in place makes the file system wait for it.
        std::error_code ignored;
        if (c.write) std::filesystem::remove(c.path, ignored);
    }
    if (recording()) {
        record(fresh, corpus);
        std::printf("recorded %zu readings in %s\n", fresh.size(), digestFilePath().c_str());
        return;
    }
    EXPECT_EQ(mismatches, 0) << "readings that differ from the recorded ones, of " << fresh.size();
    std::map<std::string, bool> read;
    for (const Entry& e : fresh) read[e.key] = true;
    for (const Entry& e : recorded)
        if (inCorpus(e.key) == corpus && !read.count(e.key))
            ADD_FAILURE() << e.key << ": recorded, but no such file was read";
}

TEST(DxfReaderDigest, GeneratedFilesReadAsRecorded) {
    std::vector<Case> cases;
    std::map<std::string, int> names;
    for (DxfVariant& v : dxfVariants()) {
        ASSERT_EQ(++names[v.name], 1) << "two cases named " << v.name;
        cases.push_back({v.name, "data/" + v.name + ".dxf", std::move(v.bytes), true, v.errorBefore});
    }
    cases.push_back({"missing-file", "data/none.dxf", "", false, false});
    cases.push_back({"path-is-a-folder", ".", "", false, false});
    check(cases, false);
}

TEST(DxfReaderDigest, CorpusFilesReadAsRecorded) {
    const char* corpus = std::getenv("PLEXARA_CORPUS_DIR");
    std::string dir = corpus ? std::string(corpus) + "/dxf" : "";
    REQUIRE_CORPUS(!dir.empty() && std::filesystem::is_directory(dir), dir);
    std::vector<Case> cases;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        std::replace(name.begin(), name.end(), ' ', '_');  // the digest file's fields are blank-separated
        cases.push_back({CORPUS_PREFIX + name, entry.path().string(), readBytes(entry.path().string()), false, false});
    }
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    check(cases, true);
}

}  // namespace
