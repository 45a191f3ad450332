// Real files' texts against python3-ezdxf's reading of them (tests/support/reference_texts.py):
// each TEXT and MTEXT says the same, stands at the same insertion point, runs along the same
// direction in the same plane (object coordinates with a negative extrusion included), and puts
// the point its alignment names where ezdxf puts it. The glyphs' own widths are the font's, so
// what is compared is what does not depend on them: where a line starts, ends or has its middle,
// and where its baseline lies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dxf/text/text_layout.h"
#include "model/dxf_model.h"

namespace fs = std::filesystem;

namespace {

// Holds doubles, so subtracting two large file coordinates still leaves differences fine enough
// for the tolerances used below.
struct Vec {
    double x = 0, y = 0, z = 0;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    double length() const { return std::sqrt(dot(*this)); }
};

// Expects an array of at least three numbers, so a flat point must still carry its z.
Vec vecOf(const nlohmann::json& a) { return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>()}; }
// A point as the model keeps it (relative to its origin) in the file's coordinates.
Vec worldOf(const DxfModel& model, const float* p) {
    // The origin is double and the offset float. Adding them in double keeps the small part of a
    // coordinate that lies far from zero.
    const double* o = model.report.origin;
    return {o[0] + p[0], o[1] + p[1], o[2] + p[2]};
}

// Folds line breaks and runs of spaces into one space and drops those at both ends, so "a \n b "
// becomes "a b". Applied to both readings, it lets them match even where they break lines
// differently.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        char d = c == '\n' ? ' ' : c;
        if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += d;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Runs the script and parses what it prints. A pipe that doesn't open or a non-zero exit gives a
// null value, which the caller's is_array check turns into a failure; output that isn't JSON
// throws instead.
nlohmann::json referenceTexts(const fs::path& file) {
    fs::path script = fs::path(std::getenv("PLEXARA_SOURCE_DIR")) / "tests/support/reference_texts.py";
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[1 << 16];
    // Reads to the end before pclose, so the script can finish writing. Bytes are appended by
    // count, as a chunk has no terminator.
    for (size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    int status = pipe ? pclose(pipe) : -1;
    return status == 0 ? nlohmann::json::parse(output) : nlohmann::json();
}

// A line of glyphs as drawn: its direction and height direction, where its baseline starts
// and where it ends (the last glyph's pen advance), from the first and last glyph's cells.
struct DrawnLine {
    Vec along, up, start, end;
    double capHeight;
};

// Both indices are inclusive and must lie on the same line of text. Corner 0 of a cell is its
// lower left, 1 its lower right and 3 its upper left, so the cell's own edges give the directions,
// whatever the rotation or plane.
DrawnLine drawnLine(const DxfModel& model, size_t first, size_t last) {
    const auto& a = model.texts.glyphs[first].corners;
    const auto& b = model.texts.glyphs[last].corners;
    Vec width = worldOf(model, a[1]) - worldOf(model, a[0]), height = worldOf(model, a[3]) - worldOf(model, a[0]);
    DrawnLine line;
    // Unit length makes later dot products with this vector plain distances, or cosines against
    // another unit vector.
    line.along = width * (1 / width.length());
    line.up = height * (1 / height.length());
    line.capHeight = height.length() * FONT_CAP_HEIGHT / FONT_CELL;
    line.start = worldOf(model, a[0]) + height * (FONT_BASELINE / FONT_CELL);
    Vec lastWidth = worldOf(model, b[1]) - worldOf(model, b[0]), lastHeight = worldOf(model, b[3]) - worldOf(model, b[0]);
    // The line ends at the pen's advance, not at the cell's right edge. With text 10 high, a cell
    // is 16 wide but the pen moves 11: a last cell starting at 11 ends the line at 22, not 27.
    line.end = worldOf(model, b[0]) + lastHeight * (FONT_BASELINE / FONT_CELL) + lastWidth * (FONT_ADVANCE / FONT_CELL);
    return line;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// Where the alignment's point lies on the line (-1 start, 0 middle, 1 end; 2 both ends) and
// where the baseline lies under it, in capital heights (NAN: the descent, font's own).
void alignmentOf(const std::string& name, int& along, double& baseline) {
    // MIDDLE is compared whole because MIDDLE_LEFT must stay at the start. MIDDLE_RIGHT gives 1
    // here and -0.5 below; TOP_CENTER gives 0 and -1.
    along = endsWith(name, "RIGHT") ? 1 : endsWith(name, "CENTER") || name == "MIDDLE" ? 0 : -1;
    if (name == "ALIGNED" || name == "FIT") along = 2;
    baseline = startsWith(name, "TOP") ? -1 : startsWith(name, "MIDDLE") ? -0.5 : startsWith(name, "BOTTOM") ? NAN : 0;
}

// Reports without stopping, so one misplaced point doesn't hide the checks after it.
void expectNear(const Vec& a, const Vec& b, double tolerance, const std::string& what) {
    EXPECT_LE((a - b).length(), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against ("
                                           << b.x << ", " << b.y << ", " << b.z << ")";
}

void checkText(const DxfModel& model, const ModelText& mine, const nlohmann::json& ref, const std::string& name) {
    std::string what = name + " TEXT \"" + mine.text + "\"";
    Vec first = vecOf(ref["first"]), second = vecOf(ref["second"]);
    double height = ref["height"].get<double>();
    // Grows with the text's size and its distance from zero: height 2.5 at (1000, 0, 0) allows
    // 0.0025 + 0.1001, about 0.103.
    double tolerance = 1e-3 * height + 1e-4 * (1 + first.length());
    expectNear(worldOf(model, mine.insert), first, tolerance, what + " insertion point");
    // Blanks have no glyphs, so a space at either end would leave the line's true start or end
    // unknown. With no glyphs at all there would be no last index to take.
    if (mine.glyphCount == 0 || mine.text.front() == ' ' || mine.text.back() == ' ') return;
    DrawnLine line = drawnLine(model, mine.firstGlyph, mine.firstGlyph + mine.glyphCount - 1);
    // Mirrored text runs against its reference direction, so the expected vector is turned round
    // before comparing.
    Vec along = vecOf(ref["along"]) * (ref["backward"].get<bool>() ? -1 : 1);
    Vec up = vecOf(ref["up"]) * (ref["upsideDown"].get<bool>() ? -1 : 1);
    // A cosine over 0.9999 allows less than about 0.82 degrees between the directions.
    EXPECT_GT(line.along.dot(along), 0.9999) << what << " direction";
    EXPECT_GT(line.up.dot(up), 0.9999) << what << " plane";
    std::string alignment = ref["alignment"].get<std::string>();
    int place;
    double baseline;
    alignmentOf(alignment, place, baseline);
    if (place == 2) {
        expectNear(line.start, first, tolerance, what + " start");
        expectNear(line.end, second, tolerance, what + " end");
        return;
    }
    // Only plain LEFT is anchored at the first point; the other alignments that reach here use the
    // second.
    Vec anchor = alignment == "LEFT" ? first : second;
    Vec onLine = place < 0 ? line.start : place > 0 ? line.end : (line.start + line.end) * 0.5;
    EXPECT_NEAR((onLine - anchor).dot(line.along), 0, tolerance) << what << " " << alignment << " along the line";
    // Positive when the baseline is above the anchor. For height 10, a TOP alignment expects -10
    // and a MIDDLE one -5.
    double under = (line.start - anchor).dot(line.up);
    if (std::isnan(baseline)) {
        EXPECT_GT(under, 0) << what << " bottom: the baseline over the point";
        EXPECT_LT(under, height / 2) << what;
    } else {
        EXPECT_NEAR(under, baseline * height, tolerance) << what << " " << alignment << " baseline";
    }
}

void checkMtext(const DxfModel& model, const ModelText& mine, const nlohmann::json& ref, const std::string& name) {
    std::string what = name + " MTEXT \"" + mine.text + "\"";
    Vec insert = vecOf(ref["insert"]);
    double height = ref["height"].get<double>();
    double tolerance = 1e-3 * height + 1e-4 * (1 + insert.length());
    expectNear(worldOf(model, mine.insert), insert, tolerance, what + " insertion point");
    EXPECT_NEAR(mine.height, height, tolerance) << what;
    // Without a line break, find returns npos and substr takes the whole text.
    std::string firstLine = mine.text.substr(0, mine.text.find('\n'));
    if (firstLine.empty() || firstLine.front() == ' ' || firstLine.back() == ' ') return;
    // Only the count matters here. It can be less than the line's length, as blanks get no glyph:
    // "first chunk two" has 15 characters but 13 glyphs.
    size_t glyphs = placeGlyphs(firstLine, AlignX::left, AlignY::baseline, 0).size();
    DrawnLine line = drawnLine(model, mine.firstGlyph, mine.firstGlyph + glyphs - 1);
    EXPECT_GT(line.along.dot(vecOf(ref["along"])), 0.9999) << what << " direction";
    EXPECT_GT(line.up.dot(vecOf(ref["up"])), 0.9999) << what << " plane";
    int attachment = ref["attachment"].get<int>();
    // Attachments run 1 to 9, row by row from the top left: 6 gives column 2, the right end.
    int column = (attachment - 1) % 3;
    Vec onLine = column == 0 ? line.start : column == 2 ? line.end : (line.start + line.end) * 0.5;
    EXPECT_NEAR((onLine - insert).dot(line.along), 0, tolerance) << what << " attachment " << attachment;
    // In the top row the first line hangs from the point, its baseline one height lower. In the
    // other rows its place depends on the lines below it, so it isn't checked.
    if (attachment <= 3) {
        EXPECT_NEAR((line.start - insert).dot(line.up), -height, tolerance) << what << " top";
    }
}

TEST(OpenedTextsCorpus, StandWhereTheReferenceReadingPutsThem) {
    const char* corpus = std::getenv("PLEXARA_CORPUS_DIR");
    // An unset variable leaves an empty path, which is no directory, so the test is skipped.
    fs::path folder = corpus ? fs::path(corpus) / "dxf-2d" : fs::path();
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no corpus";
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3-ezdxf";
    for (const char* name : {"ezdxf__text_alignments.dxf", "ezdxf__text_negative_extrusion.dxf",
                             "ezdxf__dimension_in_block.dxf", "ezdxf__colors.dxf", "ezdxf__visibility.dxf"}) {
        OpenRequest request;
        request.path = (folder / name).string();
        request.withTexturePass = false;
        DxfModel model(request);
        ASSERT_EQ(model.report.error, "") << name;
        nlohmann::json reference = referenceTexts(folder / name);
        ASSERT_TRUE(reference.is_array()) << name;
        // Marks texts already paired, so two equal texts at one point need two in the model.
        std::vector<bool> used(model.texts.texts.size(), false);
        int compared = 0;
        for (const auto& ref : reference) {
            std::string said = oneLine(ref["text"].get<std::string>());
            Vec point = vecOf(ref[ref["type"] == "TEXT" ? "first" : "insert"]);
            size_t found = used.size();
            // Stops at the first match. This distance is far looser than the later tolerance, so a
            // slightly misplaced text is still paired and then reported with both points.
            for (size_t i = 0; i < used.size() && found == used.size(); ++i)
                if (!used[i] && oneLine(model.texts.texts[i].text) == said &&
                    (worldOf(model, model.texts.texts[i].insert) - point).length() < 1e-2 * (1 + point.length()))
                    found = i;
            ASSERT_NE(found, used.size()) << name << ": no text \"" << said << "\"";
            used[found] = true;
            if (ref["type"] == "TEXT")
                checkText(model, model.texts.texts[found], ref, name);
            else
                checkMtext(model, model.texts.texts[found], ref, name);
            ++compared;
        }
        // Keeps an empty or nearly empty reference from passing unnoticed.
        EXPECT_GT(compared, 2) << name;
    }
}

}  // namespace
