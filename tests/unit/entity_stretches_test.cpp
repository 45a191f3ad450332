#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dxf/entity_stretches.h"

namespace {

// Where the entities that may start a stretch begin, found by walking the pairs from the
// start as the reader does: the offsets every cut must be one of.
std::set<size_t> entityStarts(const std::string& text) {
    std::set<size_t> starts;
    size_t at = 0;
    while (at < text.size()) {
        size_t codeEnd = text.find('\n', at);
        if (codeEnd == std::string::npos) break;
        size_t valueEnd = text.find('\n', codeEnd + 1);
        if (valueEnd == std::string::npos) valueEnd = text.size();
        std::string code = text.substr(at, codeEnd - at), value = text.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        if (code.find_first_not_of(" \r0") == std::string::npos && code.find('0') != std::string::npos &&
            startsStretch(value.data(), value.size()))
            starts.insert(at);
        at = valueEnd + 1;
    }
    return starts;
}

// Faces on layer "0", whose value lines read "0" as a code-0 line does; a polyline's vertices
// between them, which continue it.
std::string model(int faces, bool padded, bool crlf, bool polylines) {
    const std::string end = crlf ? "\r\n" : "\n";
    auto pair = [&](int code, const std::string& value) {
        std::string c = std::to_string(code);
        if (padded) c.insert(0, 3 - c.size(), ' ');
        return c + end + value + end;
    };
    std::string text = pair(0, "SECTION") + pair(2, "ENTITIES");
    for (int i = 0; i < faces; ++i) {
        text += pair(0, "3DFACE") + pair(8, "0") + pair(62, "0");
        for (int corner = 0; corner < 4; ++corner)
            for (int axis = 0; axis < 3; ++axis) text += pair(10 * (axis + 1) + corner, axis == 2 ? "0" : "1.5");
        if (polylines && i % 3 == 0) {
            text += pair(0, "POLYLINE") + pair(8, "0") + pair(66, "1") + pair(70, "8");
            for (int v = 0; v < 5; ++v) text += pair(0, "VERTEX") + pair(8, "0") + pair(10, "0") + pair(70, "32");
            text += pair(0, "SEQEND") + pair(8, "0");
        }
    }
    return text + pair(0, "ENDSEC") + pair(0, "EOF");
}

TEST(EntityStretches, CutsOnlyWhereAStandaloneEntityStarts) {
    struct Case {
        const char* name;
        bool padded, crlf, polylines;
    };
    const Case cases[] = {
        {"bare LF", false, false, false},
        {"padded LF", true, false, false},
        {"bare CR LF", false, true, false},
        {"padded CR LF with polylines", true, true, true},
        {"bare LF with polylines", false, false, true},
    };
    for (const Case& c : cases) {
        std::string text = model(300, c.padded, c.crlf, c.polylines);
        std::set<size_t> starts = entityStarts(text);
        for (size_t count : {1, 2, 3, 4, 7, 15, 64, 1000}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " stretches");
            std::vector<size_t> cuts = entityStretches(text.data(), text.size(), count);
            ASSERT_FALSE(cuts.empty());
            EXPECT_EQ(cuts.front(), 0u);
            EXPECT_LE(cuts.size(), count);
            for (size_t i = 1; i < cuts.size(); ++i) {
                EXPECT_LT(cuts[i - 1], cuts[i]);
                EXPECT_TRUE(starts.count(cuts[i])) << "cut at " << cuts[i] << ": "
                                                   << text.substr(cuts[i], 24);
            }
            // Every share of the bytes gets a cut near its start while entities are small.
            if (count <= 64) {
                EXPECT_EQ(cuts.size(), count);
                for (size_t i = 1; i < cuts.size(); ++i)
                    EXPECT_LT(cuts[i] - text.size() * i / count, 1200u);
            }
        }
    }
}

TEST(EntityStretches, TextWithoutPlacesToCutIsOneStretch) {
    const std::string cases[] = {
        "",
        "0\n",
        "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n",
        // One polyline of many vertices: nothing after its start stands alone.
        "0\nPOLYLINE\n66\n1\n" + [] {
            std::string vertices;
            for (int i = 0; i < 200; ++i) vertices += "0\nVERTEX\n10\n1\n";
            return vertices;
        }() + "0\nSEQEND\n",
        // A "0" line whose next line is a code, not a type: the value of a group 8 before a 10.
        "8\n0\n10\n0\n8\n0\n10\n0\n8\n0\n10\n0\n",
        "0\n3DFACE",  // no line after the type
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        for (size_t count : {1, 2, 8}) EXPECT_EQ(entityStretches(text.data(), text.size(), count), std::vector<size_t>{0});
    }
}

// A share that falls in one long entity gets no cut (what lies past the window is not looked
// at); the shares after it still do.
TEST(EntityStretches, AShareInsideALongEntityHasNoCut) {
    std::string polyline = "0\nPOLYLINE\n66\n1\n";
    while (polyline.size() < 3 * CUT_WINDOW) polyline += "0\nVERTEX\n10\n1.5\n20\n2.5\n";
    polyline += "0\nSEQEND\n";
    std::string faces;
    while (faces.size() < polyline.size()) faces += "0\n3DFACE\n8\n0\n10\n1\n";
    std::string text = polyline + faces;
    std::vector<size_t> cuts = entityStretches(text.data(), text.size(), 4);
    // Shares at 1/4 (inside the polyline: none), 1/2 (its end: the first faces), 3/4 (the faces).
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_GE(cuts[1], polyline.size());
    EXPECT_LT(cuts[1], polyline.size() + 100);
    EXPECT_EQ(text.substr(cuts[1], 9), "0\n3DFACE\n");
    EXPECT_EQ(text.substr(cuts[2], 9), "0\n3DFACE\n");
    EXPECT_GT(cuts[2], text.size() * 3 / 4);
}

TEST(EntityStretches, TypesThatMayStartAStretch) {
    struct Case {
        const char* type;
        bool starts;
    };
    const Case cases[] = {
        {"3DFACE", true}, {"POLYLINE", true}, {"INSERT", true}, {"MESH", true}, {"LINE", true},
        {"VERTEX", false}, {"SEQEND", false}, {"ATTRIB", false}, {"ENDSEC", false}, {"SECTION", false},
        {"EOF", false}, {"10", false}, {"  0", false}, {"-5", false}, {"", false}, {" 3DFACE", false},
    };
    for (const Case& c : cases) EXPECT_EQ(startsStretch(c.type, std::strlen(c.type)), c.starts) << c.type;
}

}  // namespace
