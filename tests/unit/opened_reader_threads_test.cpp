// An opened model read on several threads is exactly the model one thread reads: its layers in
// their order, every face and look, and the whole report, for any number of threads, on files
// that mix every kind the reader knows, on damaged files and on the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dxf/parallel_reading.h"
#include "model/dxf_model.h"
#include "test_dxf_text.h"

namespace {

using namespace dxf_text;
namespace fs = std::filesystem;

// Each byte is XORed in and the product wraps modulo 2^64, so the result depends on byte order.
// Passing an earlier result as hash chains several buffers into one digest. With size 0 the
// pointer is not touched and the seed comes back unchanged.
uint64_t fnv(const void* data, size_t size, uint64_t hash = 1469598103934665603ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Ends and colours, field by field (a segment's padding is not part of it).
uint64_t segmentsDigest(const std::vector<Segment>& segments) {
    uint64_t hash = fnv(nullptr, 0);
    // The inner call runs first, so each segment adds its ends and then its colour on top of all
    // segments before it. Swapping two segments therefore changes the digest.
    for (const Segment& s : segments) hash = fnv(s.rgb, sizeof s.rgb, fnv(s.ends, sizeof s.ends, hash));
    return hash;
}

// What picking would say of an entity record.
std::string recordText(const DxfModel& model, uint32_t record) {
    // The marker has to be caught before the lookup, because at() throws on an index outside the
    // table. A wrong record index thus fails the test instead of reading stray memory.
    if (record == NO_RECORD) return "none";
    const EntityRecord& entity = model.entities.at(record);
    std::ostringstream out;
    // Handles print in hex, as the files write them, and std::dec restores the stream for what
    // follows. The face with handle 2 gives "3DFACE/2/" plus its insert path, a form the first
    // test searches for.
    out << model.entityTypes.at(entity.type) << '/' << std::hex << entity.handle << std::dec << '/'
        << model.insertPathText(entity.insertPath);
    return out.str();
}

// Everything a reading leaves, as text: small parts in full, the faces and looks as digests.
std::string digest(const DxfModel& model) {
    // The result is text rather than a single hash so that a failed EXPECT_EQ shows which part of
    // the model differs.
    std::ostringstream out;
    const ModelReport& r = model.report;
    // Floating point values go out at the stream's default six significant digits, which is why a
    // survey origin appears as 5.59923e+06.
    out << "error: " << r.error << "\nfaces: " << r.faces << "\nbounds: " << r.hasBounds;
    out << "\norigin: " << r.origin[0] << ' ' << r.origin[1] << ' ' << r.origin[2];
    for (int axis = 0; axis < 3; ++axis) out << ' ' << r.boundsMin[axis] << ' ' << r.boundsMax[axis];
    for (const auto& [source, count] : r.facesBySource) out << "\nsource " << source << ": " << count;
    out << "\nsegments: " << r.segments;
    for (const auto& [source, count] : r.segmentsBySource) out << "\nsegment source " << source << ": " << count;
    for (const auto& [what, count] : r.skipped) out << "\nskipped " << what << ": " << count;
    for (const std::string& note : r.notes) out << "\nnote " << note;
    for (const ModelText& text : model.texts.texts)
        out << "\ntext " << text.slot << ' ' << text.text << ' ' << text.firstGlyph << ' ' << text.glyphCount;
    // Raw bytes are hashed here and for Face and FaceLook below, which compares well only while
    // these types have no padding. A field that introduces padding would call for hashing field by
    // field, as segmentsDigest does.
    out << "\nglyphs " << std::hex << fnv(model.texts.glyphs.data(), model.texts.glyphs.size() * sizeof(TextGlyph)) << std::dec;
    for (const Layer& layer : model.layers) {
        out << "\nlayer " << layer.fullName << " (" << layer.name << ") " << layer.faceCount << " faces, table colour "
            << layer.hasTableColour << ' ' << int(layer.tableColour[0]) << ' ' << int(layer.tableColour[1]) << ' '
            << int(layer.tableColour[2]) << ", faces " << std::hex
            << fnv(layer.facesBegin, static_cast<size_t>(layer.faceCount) * sizeof(Face)) << ", looks "
            << fnv(layer.looks.data(), layer.looks.size() * sizeof(FaceLook)) << ", segments "
            << segmentsDigest(layer.segments) << std::dec << ", records";
        // What picking would say of each face.
        for (uint32_t record : layer.records) out << ' ' << recordText(model, record);
        out << ", segment records";
        for (size_t i = 0; i < layer.segments.size(); ++i) out << ' ' << recordText(model, layer.segmentRecord(i));
    }
    // The texts are walked a second time to tie each one to its layer's name and its own run of
    // glyphs. The slot number and the hash over all glyphs alone would not show which text had
    // gone wrong.
    for (const ModelText& t : model.texts.texts)
        out << "\ntext on " << model.layers[static_cast<size_t>(t.slot)].fullName << ": " << t.text << " at " << t.insert[0]
            << ' ' << t.insert[1] << ' ' << t.insert[2] << ", " << t.height << ", glyphs " << std::hex
            << fnv(model.texts.glyphs.data() + t.firstGlyph, t.glyphCount * sizeof(TextGlyph)) << std::dec << ", "
            << recordText(model, t.record);
    out << "\nglyphs: " << model.texts.glyphs.size();
    return out.str();
}

// One thread and many go through the same request apart from the count, so a difference between
// two digests comes from the threading. The model dies on return and only its text remains to be
// compared.
std::string readWith(const std::string& path, int threads) {
    OpenRequest request;
    request.path = path;
    request.withTexturePass = false;
    request.threads = threads;
    request.threadedFrom = 0;
    DxfModel model(request);
    return digest(model);
}

// Whether the file is read on threads at all (not handed back to one reading).
bool readOnThreadsAtAll(const std::string& path, int threads) {
    // Binary mode keeps CR LF pairs as they are in the file. A file that does not open gives
    // false, the same answer as one handed back to a single reading.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    DxfModel model;
    bool readWell = false;
    // Only the return value matters to the callers, which is whether the threads' result was kept.
    // What was read is compared separately through readWith.
    bool threaded = readOnThreads(file, model, threads, 0, readWell);
    std::fclose(file);
    return threaded;
}

std::vector<int> threadCounts() {
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1. A count
    // that repeats, such as 4 on a machine with four hardware threads, only repeats a comparison.
    int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return {2, 3, 4, 7, all, 64};
}

void expectSameForEveryCount(const std::string& path) {
    // The single-threaded digest is the reference and is taken once. EXPECT rather than ASSERT
    // lets every count be tried, so a failure shows which counts are affected.
    std::string one = readWith(path, 1);
    for (int threads : threadCounts()) EXPECT_EQ(readWith(path, threads), one) << threads << " threads";
}

// Upper case digits without a prefix, the form of a DXF handle: 26 gives "1A".
std::string hexOf(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

// A stretch of model space that uses every kind the reader knows, its layers first met at
// different places (so that slots are made as the stretches meet them), and what is left out.
std::string mixedEntities(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The first term climbs from 0 to 6 over the whole run and every third entity moves one
        // layer up, so the names run from L0 to L7. Entity 0 lands on L1 and entity 1 on L0, so L1
        // is met before L0.
        std::string layer = "L" + std::to_string(i * 7 / count + (i % 3 == 0 ? 1 : 0));
        double x = i * 0.25, y = (i % 17) * 0.5;
        // The kinds repeat every eleven entities, so any longer run of entities holds all of them
        // wherever the file is cut.
        switch (i % 11) {
        case 0:
        case 1:
        case 2: out += face({x, y, 0, x + 1, y, 0, x + 1, y + 1, 1, x, y + 1, 1}, {{5, hexOf(i)}, {8, layer}, {62, std::to_string(i % 250 + 1)}}); break;
        // Group 70 holds the hidden-edge bits of the four sides. As 11 and 16 share no factor, a
        // long run passes through all 16 combinations.
        case 3: out += face({x, y, 0, x + 1, y, 0, x, y + 1, 0}, {{8, layer}, {70, std::to_string(i % 16)}}); break;
        // Group 67 set to 1 puts the face in paper space, which the report counts among what it
        // skipped.
        case 4: out += face({x, y, 0, x + 1, y, 0, x, y + 1, 0}, {{8, layer}, {67, "1"}}); break;
        case 5:
            // Flag 64 makes this a polyface mesh, with 71 and 72 announcing four corners and two
            // faces. The corners must come first, since the faces refer to them by number from 1.
            out += text(Groups{{0, "POLYLINE"}, {8, layer}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}});
            for (int v = 0; v < 4; ++v)
                out += text(Groups{{0, "VERTEX"}, {8, layer}} + point(10, x + v % 2, y + v / 2, 0) + Groups{{70, "192"}});
            out += text({{0, "VERTEX"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "4"}});
            // A negative corner number means the edge starting there is hidden. The corner itself
            // is still number 3.
            out += text({{0, "VERTEX"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}, {71, "2"}, {72, "-3"}, {73, "4"}});
            out += text({{0, "SEQEND"}});
            break;
        case 6:
            // Flag 66 announces attributes, so the ATTRIB and SEQEND that follow belong to this
            // insert and have to stay behind it.
            out += text(Groups{{0, "INSERT"}, {8, layer}, {66, "1"}, {2, "Part"}} + point(10, x, y, 2) + Groups{{50, "30"}});
            out += text({{0, "ATTRIB"}, {8, layer}, {2, "TAG"}, {1, "0"}});
            out += text({{0, "SEQEND"}});
            break;
        case 7:
            // Entity 18 becomes a TEXT, 7 a LINE and 40 a CIRCLE: multiples of three are texts,
            // and the rest go by odd and even.
            if (i % 3 == 0)
                out += text(Groups{{0, "TEXT"}, {8, layer}} + point(10, x, y, 0) + Groups{{40, "0.5"}, {1, "T" + std::to_string(i)}});
            else
                out += text(Groups{{0, i % 2 ? "LINE" : "CIRCLE"}, {8, layer}} + point(10, x, y, 0) +
                            (i % 2 ? point(11, x + 1, y, 0) : Groups{{40, "0.25"}}));
            out += text(Groups{{0, "MTEXT"}, {8, layer}, {1, "m{\\C1;" + std::to_string(i) + "}"}} + point(10, x, y, 0));
            break;
        // The names run through 90 different unknown types, so their tally has to be brought
        // together from all over the file.
        case 8: out += text(Groups{{0, "KIND" + std::to_string(i % 90)}, {8, layer}}); break;
        case 9:
            // Only multiples of 13 get "1.5x", a value that is a number just in part. The first
            // such entity is 130, and they return every 143 entities.
            out += text(Groups{{0, "3DFACE"}, {8, "0"}, {62, "0"}} + point(10, x, y, 0) +
                        Groups{{11, i % 13 ? "1" : "1.5x"}, {21, "0"}, {31, "0"}} + point(12, x, y + 1, 0));
            break;
        case 10:
            // 1e39 fits a double but lies beyond the largest float, about 3.4e38.
            out += text(Groups{{0, "3DFACE"}, {8, layer}} + point(10, x, y, 0) + Groups{{11, "1e39"}, {21, "0"}, {31, "0"}} +
                        point(12, x, y + 1, 0));
            break;
        }
    }
    return out;
}

std::string mixedFile(int count) {
    // The table writes "l3" where the entities write L3, and 1193046 is the true colour 0x123456.
    // In the block, the face on layer 0 with colour 0 takes both from the insert, while the other
    // stays on "inner".
    return file(layerTable({{{2, "L1"}, {62, "1"}}, {{2, "l3"}, {62, "3"}}, {{2, "L5"}, {420, "1193046"}}}) +
                section("BLOCKS", block("Part", {0, 0, 0},
                                        face({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{8, "inner"}}) +
                                            face({0, 0, 1, 1, 0, 1, 0, 1, 1}, {{8, "0"}, {62, "0"}}))) +
                section("ENTITIES", mixedEntities(count)));
}

// The same text with other line ends or code columns, as other writers put them.
std::string bare(const std::string& padded) {
    std::string out;
    std::istringstream in(padded);
    std::string line;
    for (bool code = true; std::getline(in, line); code = !code) {
        // Codes and values alternate, starting with a code, and only code lines lose their leading
        // spaces, since in a value they are content.
        if (code) line.erase(0, line.find_first_not_of(' '));
        out += line + "\n";
    }
    return out;
}

// Expects text with bare LF ends; a line already ending in CR LF would get a second CR.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(OpenedReaderThreads, EveryKindReadsAlikeOnAnyNumberOfThreads) {
    const std::string padded = mixedFile(4000);
    struct Case {
        const char* name;
        std::string text;
    };
    // Survey coordinates: each stretch keeps its corners relative to the same origin.
    std::string survey;
    for (int i = 0; i < 3000; ++i) {
        // Near 5.6 million neighbouring floats are 0.5 apart, so faces 0.2 wide would collapse if
        // their corners were held as floats without an origin taken off.
        const double x = 5600100 + (i % 40) * 0.5, y = 1200100 + i * 0.01;
        survey += face({x, y, 0.5, x + 0.2, y, 0.5, x + 0.2, y + 0.2, 0.5}, {{5, hexOf(i + 16)}});
    }
    // The first corner near the file's origin, the later ones ever farther out: every stretch
    // keeps its corners from the first corner's origin (they were read again on one thread).
    std::string spread;
    for (int i = 0; i < 3000; ++i) {
        const double x = i * 13.7, y = i * 0.5;
        spread += face({x, y, 0, x + 1, y, 0, x + 1, y + 1, 2}, {{5, hexOf(i + 16)}});
    }
    const Case cases[] = {
        {"padded codes", padded},
        {"bare codes", bare(padded)},
        {"CR LF", crlf(padded)},
        {"survey coordinates", entities(survey)},
        {"corners beyond the first one's origin", entities(spread)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(std::vector<uint8_t>(c.text.begin(), c.text.end()), ".dxf");
        // Without this check the comparisons could pass with every reading done on one thread.
        // ASSERT leaves the whole test, so the later cases do not run either.
        ASSERT_TRUE(readOnThreadsAtAll(file.path(), 4));
        std::string one = readWith(file.path(), 1);
        // What the file holds is all there, so the comparison compares something.
        const bool mixed = std::string(c.name).find("coordinates") == std::string::npos &&
                           std::string(c.name).find("origin") == std::string::npos;
        // Whether these parts are expected goes by words in the case's name, so renaming a case
        // can switch the check on or off. "3DFACE/0/INSERT" is a face from the block, which has no
        // handle of its own.
        for (const char* part : {"3DFACE via INSERT", "POLYFACE", "3DFACE in paper space", "KIND", "segment source LINE: ",
                                 "text on L", "entities of other types", "not numbers", "layer L6", "layer inner",
                                 "3DFACE/2/", "3DFACE/0/INSERT of \"Part\""})
            if (mixed) {
                EXPECT_NE(one.find(part), std::string::npos) << part;
            }
        if (std::string(c.name) == "survey coordinates") {
            EXPECT_NE(one.find("origin: 5.59923e+06 1.1991e+06 0"), std::string::npos) << one.substr(0, 200);
        }
        for (int threads : threadCounts()) EXPECT_EQ(readWith(file.path(), threads), one) << threads << " threads";
    }
}

TEST(OpenedReaderThreads, FilesTheStretchesCannotStandForReadAsOneReadingReadsThem) {
    const std::string faces = mixedEntities(3000);
    const std::string objects = [] {
        std::string records;
        for (int i = 0; i < 30000; ++i)
            records += text({{0, i % 2 ? "DICTIONARY" : "XRECORD"}, {5, std::to_string(i)}, {3, "0"}, {350, "1F"}});
        return records;
    }();
    const std::string blocks = section("BLOCKS", block("Part", {0, 0, 0}, face({0, 0, 0, 2, 0, 0, 0, 2, 0})));
    // A polygon mesh far longer than the stretches' windows: nowhere to cut.
    const std::string longMesh = [] {
        std::string mesh = text({{0, "POLYLINE"}, {8, "M"}, {66, "1"}, {70, "16"}, {71, "300"}, {72, "300"}});
        // The 90000 vertices match the 300 by 300 announced in groups 71 and 72, so the mesh is
        // complete as well as long.
        for (int i = 0; i < 90000; ++i) mesh += text(Groups{{0, "VERTEX"}, {8, "M"}} + point(10, i / 300, i % 300, i % 7) + Groups{{70, "64"}});
        return mesh + text({{0, "SEQEND"}});
    }();
    // L2 is a layer the mixed entities use, so reading this table after them bears on layers that
    // already hold faces.
    const std::string colours = layerTable({{{2, "L2"}, {62, "5"}}});
    struct Case {
        const char* name;
        std::string text;
        bool threaded;  // whether the threads' result is kept (else one reading's is)
    };
    // Order decides several rows: blocks ahead of the entities keep the threads' result, while
    // blocks or layers behind them do not, as the entities insert "Part" and use L2.
    const Case cases[] = {
        {"a broken code line late in the entities", entities(faces + text({{0, "3DFACE"}}) + "x1\n0\n" + faces), false},
        // What the sections before read into the model goes before one thread reads it all again.
        {"model space in the blocks, then a broken code line",
         file(section("BLOCKS", block("*Model_Space", {0, 0, 0},
                                      face({0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                                          text(Groups{{0, "TEXT"}, {8, "0"}} + point(10, 0, 0, 0) + Groups{{40, "1"}, {1, "head"}}))) +
              section("ENTITIES", faces + text({{0, "3DFACE"}}) + "x1\n0\n" + faces)),
         false},
        {"a fault of the file in the last entity", entities(faces + text({{0, "3DFACE"}, {8, "L"}}) + " 10\n"), false},
        {"the file ends inside the entities", section("ENTITIES", faces), true},
        {"the file ends at a value", section("ENTITIES", faces).substr(0, section("ENTITIES", faces).size() / 2), true},
        {"a large section after the entities", file(section("ENTITIES", faces) + section("OBJECTS", objects)), true},
        {"the blocks after a large section after the entities",
         file(section("ENTITIES", faces) + section("OBJECTS", objects) + blocks), false},
        {"a large section after the entities, no EOF", section("ENTITIES", faces) + section("OBJECTS", objects), true},
        {"the LAYER table after the entities", file(section("ENTITIES", faces) + colours), false},
        {"the blocks after the entities", file(section("ENTITIES", faces) + blocks), false},
        {"two ENTITIES sections", file(section("ENTITIES", faces) + section("ENTITIES", faces)), false},
        {"no ENTITIES section", file(blocks + colours), false},
        {"an empty ENTITIES section", file(blocks + section("ENTITIES", "")), true},
        {"one entity longer than the stretches' windows", file(blocks + section("ENTITIES", longMesh + faces)), true},
        {"EOF inside the entities", entities(faces + text({{0, "EOF"}}) + faces), false},
        {"trash beyond EOF", entities(faces) + "garbage\n3DFACE\n0\n3DFACE\n", true},
        {"a comment between the entities", entities(faces + text({{999, "0"}}) + faces), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(std::vector<uint8_t>(c.text.begin(), c.text.end()), ".dxf");
        // EXPECT lets the comparison run even when this expectation fails. Rows marked false are
        // compared too, since falling back must leave nothing of the abandoned attempt in the
        // model.
        EXPECT_EQ(readOnThreadsAtAll(file.path(), 4), c.threaded);
        expectSameForEveryCount(file.path());
    }
}

TEST(OpenedReaderThreads, NotNumbersAreCountedAndPlacedOnTheirLineAcrossStretches) {
    std::string content;
    for (int i = 0; i < 2000; ++i) {
        // Under an even split among 16 threads, with 125 faces each, the two bad values fall into
        // different stretches. The count of 2 must then be summed, and "bad1500" must win as the
        // first.
        std::string z = i == 1500 || i == 1700 ? "bad" + std::to_string(i) : "0";
        content += text(Groups{{0, "3DFACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, z}} + point(11, 1, 0, 0) +
                        point(12, 0, 1, 0));
    }
    std::string text = entities(content);
    TempFile file(std::vector<uint8_t>(text.begin(), text.end()), ".dxf");
    // Where the first one is, counted here: the line after its code line.
    std::string before = text.substr(0, text.find("bad1500"));
    long line = static_cast<long>(std::count(before.begin(), before.end(), '\n')) + 1;
    // One thread is included because the expected note is worked out here and not taken from a
    // reading.
    for (int threads : {1, 4, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::string read = readWith(file.path(), threads);
        EXPECT_NE(read.find("2 values are not numbers (read as 0 or as far as they are), the first \"bad1500\" on line " +
                            std::to_string(line)),
                  std::string::npos)
            << read.substr(0, 600);
    }
}

TEST(OpenedReaderThreads, CorpusFilesReadAlikeOnAnyNumberOfThreads) {
    const char* corpus = std::getenv("PLEXARA_CORPUS_DIR");
    // GTEST_SKIP returns from the test, so the corpus path is not used when it is unset or not a
    // folder.
    if (!corpus || !fs::is_directory(corpus)) GTEST_SKIP() << "no corpus";
    int files = 0;
    for (const char* folder : {"dxf", "dxf-2d"}) {
        fs::path path = fs::path(corpus) / folder;
        // Either folder may be missing; the count at the end catches the case where both are.
        if (!fs::is_directory(path)) continue;
        for (const auto& entry : fs::directory_iterator(path)) {
            std::string name = entry.path().filename().string();
            std::string extension = entry.path().extension().string();
            if (extension != ".dxf" && extension != ".DXF") continue;
            SCOPED_TRACE(name);
            expectSameForEveryCount(entry.path().string());
            ++files;
        }
    }
    // A corpus folder without a single drawing fails here, so a wrong path cannot pass as a
    // successful run.
    EXPECT_GT(files, 0);
}

}  // namespace
