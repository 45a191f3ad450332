// The generator behind dxfVariants(). It draws from its own random numbers (splitmix64) and spells
// every number itself, digit by digit, so that neither a standard library's distributions nor the
// locale can change a byte: the list is part of what a recorded reading is compared against.
#include "test_dxf_variants.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint64_t SEED = 0x3DFACE0150DF0001;
constexpr int RANDOM_FILES = 300;

class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) { return items[below(static_cast<int>(N))]; }
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[static_cast<size_t>(below(static_cast<int>(items.size())))]; }

private:
    uint64_t state;
};

// Each file draws from numbers of its own, so that adding or changing one leaves the others be.
Random randomFor(const std::string& name) {
    uint64_t seed = SEED;
    for (char c : name) seed = (seed ^ static_cast<uint8_t>(c)) * 0x100000001B3;
    return Random(seed);
}

// Integers only: std::to_string of an integer does not depend on the locale.
std::string number(long long value) { return std::to_string(value); }

std::string digits(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random.below(10));
    return text;
}

// ---- Values ------------------------------------------------------------------------------------

// `count` digits with a point at any place or none, and now and then a minus.
std::string decimal(Random& random, int count, bool maySign = true) {
    std::string text = maySign && random.chance(35) ? "-" : "";
    std::string body = digits(random, count);
    int point = random.below(count + 2);  // count + 1: no point
    if (point <= count) body.insert(static_cast<size_t>(point), ".");
    return text + body;
}

// A value line of exactly `length` characters (at least 3).
std::string valueOfLength(Random& random, int length) {
    bool negative = random.chance(50);
    int count = length - 1 - (negative ? 1 : 0);
    std::string body = digits(random, count);
    body.insert(static_cast<size_t>(random.between(1, count - 1)), ".");
    return (negative ? "-" : "") + body;
}

const char* const ODD_VALUES[] = {
    "0x1A", "0X10", "0x", "inf", "-inf", "INF", "infinity", "nan", "-nan", "NaN(1)", "1e", "1e+",
    "e5", ".", "-", "+", "", " ", "1.2.3", "--1", "+-1", "1,5", "5-", "1 2", "\xd9\xa3", "abc",
    "1e999999999", "1e-999999999", "-0", "-0.0", "0e0", "1d3", "\x01", "..5", "-.", "\t"};

// Values near the edges of float and double rounding, of the fast paths' digit limits and of
// the range.
const char* const TRICKY_VALUES[] = {
    "16777217", "16777219", "-33554434", "16777216.000000001", "16777217.0000000000000000001",
    "0.1", "0.2", "0.3", "1.00000005960464477539", "1.000000059604644775390625",
    "3.4028235e38", "3.40282357e38", "3.4028236e38", "340282356779733661637539395458142568448",
    "1.17549435e-38", "1.4e-45", "7e-46", "1e-45", "9007199254740993", "9007199254740992",
    "18446744073709551615", "18446744073709551616", "9999999999999999999", "99999999999999999999",
    "123456789", "-987654321", "0.000000001", "4294967296.5", "8388608.5", "8388609.5", "2.5",
    "0.5e1", "500e-2", "1234567890123456789012345678", "12345678.9", "1234567.89", "99999999",
    "0.00000000000000000001", "100000000000000000000000", "1e22", "1e23", "-1e-22", "1e-23"};

const char* const JUNK_AFTER[] = {"abc", "x", " ", " 7", "\t", ",5", "e", "E+", ";", "\x7f"};

std::string exponentValue(Random& random) {
    static const int EXPONENTS[] = {0, 1, 2, 5, 10, 22, 23, 30, 38, 39, 45, 300, 310, 400};
    std::string text = decimal(random, random.between(1, 8));
    text += random.chance(70) ? "e" : "E";
    int sign = random.below(3);
    if (sign == 1) text += "-";
    if (sign == 2) text += "+";
    if (random.chance(15)) text += "0";
    return text + number(random.chance(50) ? random.between(0, 40) : random.pick(EXPONENTS));
}

// A value as writers print it: mostly six decimals, seven to ten digits in all.
std::string writtenValue(Random& random) {
    std::string text = random.chance(35) ? "-" : "";
    text += number(random.chance(50) ? random.below(10) : random.below(10000));
    return text + "." + digits(random, random.chance(80) ? 6 : random.between(1, 5));
}

// A written value, or `wildPercent` of the time one of every other form.
std::string value(Random& random, int wildPercent) {
    if (!random.chance(wildPercent)) return writtenValue(random);
    int kind = random.below(100);
    if (kind < 48) return decimal(random, random.between(1, 8));  // the usual form
    if (kind < 63) return decimal(random, random.between(9, 20));
    if (kind < 67) return random.chance(50) ? "0" : number(random.between(-999, 999));
    if (kind < 74) return exponentValue(random);
    if (kind < 77) {
        std::string blanks(static_cast<size_t>(random.between(1, 3)), ' ');
        if (random.chance(30)) blanks[0] = '\t';
        return blanks + decimal(random, random.between(1, 8));
    }
    if (kind < 79) return "+" + decimal(random, random.between(1, 8), false);
    if (kind < 82) return decimal(random, random.between(21, 40));
    if (kind < 85) return valueOfLength(random, random.chance(60) ? random.between(26, 32) : random.between(96, 102));
    if (kind < 86) return decimal(random, random.between(100, 140));
    if (kind < 90) return random.pick(ODD_VALUES);
    if (kind < 95) return random.pick(TRICKY_VALUES);
    if (kind < 98) {
        std::string zeros(static_cast<size_t>(random.between(1, 20)), '0');
        return random.chance(50) ? zeros + decimal(random, random.between(1, 8), false)
                                 : decimal(random, random.between(1, 6), false) + "." + zeros;
    }
    std::string text = decimal(random, random.between(1, 6));
    return text + random.pick(JUNK_AFTER);
}

std::string smallInteger(Random& random) {
    static const char* const FORMS[] = {"0", "1", "7", "15", "256", "-1", "  1", "64", "x", ""};
    return random.pick(FORMS);
}

// ---- Layer names -------------------------------------------------------------------------------

std::string word(Random& random, int length) {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-$";
    std::string text;
    for (int i = 0; i < length; ++i) text += LETTERS[random.below(static_cast<int>(sizeof LETTERS - 1))];
    return text;
}

std::string layerName(Random& random) {
    static const char* const MARKER_LIKE[] = {"8", "10", " 8", "10 ", "08", "010", "0", "100", "1"};
    static const char* const EXTENSIONS[] = {"_bmp", "_jpg", "_JPEG", ".bmp", "_png", "_bmpx", "_jpeg_"};
    static const char* const ACCENTED[] = {"Stena_\xc4\x8dierna", "Dach\xfc", "\xe8\xe9\xea", "Mur_\xc5\xbe"};
    int kind = random.below(100);
    if (kind < 40) return word(random, random.between(1, 9));
    if (kind < 48) return number(random.between(0, 120));
    if (kind < 54) return random.pick(MARKER_LIKE);
    if (kind < 60) {
        std::string stem = word(random, random.between(1, 8));
        return stem + random.pick(EXTENSIONS);
    }
    if (kind < 66) {
        std::string first = word(random, random.between(1, 5));
        return first + " " + word(random, random.between(1, 5));
    }
    if (kind < 70) return random.chance(50) ? "  " + word(random, 4) : word(random, 4) + "  ";
    if (kind < 78) return word(random, random.pick({30, 31, 31, 32, 33, 40}));
    if (kind < 81) return word(random, random.between(90, 140));
    if (kind < 84) return random.pick(ACCENTED);
    if (kind < 86) return "";
    if (kind < 88) {
        std::string first = word(random, 3);
        return first + "\t" + word(random, 2);
    }
    // Long names equal in their first 31 characters.
    return "Shared-prefix-of-thirty-one-ch" + word(random, random.between(1, 6));
}

// ---- Text --------------------------------------------------------------------------------------

enum class LineEnds { lf, crlf, mixed, cr };
enum class Codes { usual, bare, mixed, odd };

// Lines of a DXF file in one writer's manner: its line ends and its spelling of group codes.
class DxfText {
public:
    DxfText(Random& random, LineEnds ends, Codes codes, int oddEndPercent)
        : random(random), ends(ends), codes(codes), oddEndPercent(oddEndPercent) {}

    void line(const std::string& text) {
        bytes += text;
        bytes += lineEnd();
    }
    void code(int code) { line(codeText(code)); }
    void group(int code, const std::string& value) {
        this->code(code);
        line(value);
    }

    std::string bytes;

private:
    const char* lineEnd() {
        static const char* const ODD[] = {"\r", "\r\r\n", " \n", "\t\n", "\r\n", "\n", "\n\n"};
        if (oddEndPercent && random.chance(oddEndPercent)) return random.pick(ODD);
        switch (ends) {
        case LineEnds::lf: return "\n";
        case LineEnds::crlf: return "\r\n";
        case LineEnds::mixed: return random.chance(50) ? "\n" : "\r\n";
        case LineEnds::cr: return "\r";
        }
        return "\n";
    }

    std::string codeText(int code) {
        std::string bare = number(code);
        std::string usual = bare.size() < 3 ? std::string(3 - bare.size(), ' ') + bare : bare;
        switch (codes) {
        case Codes::usual: return usual;
        case Codes::bare: return bare;
        case Codes::mixed: return random.chance(50) ? usual : bare;
        case Codes::odd: break;
        }
        switch (random.below(12)) {
        case 0: case 1: case 2: case 3: return usual;
        case 4: case 5: return bare;
        case 6: return bare + std::string(bare.size() < 3 ? 3 - bare.size() : 1, ' ');
        case 7: return "     " + bare;
        case 8: return std::string(bare.size() < 3 ? 3 - bare.size() : 1, '0') + bare;
        case 9: return random.chance(50) ? "+" + bare : "-" + bare;
        case 10: return random.chance(50) ? "\t" + bare : number(4294967296LL + code);
        default: return random.chance(90) ? " " + bare : "99999999999999999999" + bare;
        }
    }

    Random& random;
    LineEnds ends;
    Codes codes;
    int oddEndPercent;
};

// ---- Entities ----------------------------------------------------------------------------------

const std::vector<int> USUAL_ORDER = {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33};

// The corner groups of one face in one of the orders writers use, or a damaged one.
std::vector<int> cornerOrder(Random& random, int oddOrderPercent) {
    std::vector<int> order = USUAL_ORDER;
    if (!random.chance(oddOrderPercent)) return order;
    switch (random.below(7)) {
    case 0:  // LightWave: corner 4 first
        order = {13, 23, 33, 12, 22, 32, 11, 21, 31, 10, 20, 30};
        break;
    case 1:
        order = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
        break;
    case 2:  // a triangle
        order.resize(9);
        break;
    case 3:
        for (size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[static_cast<size_t>(random.below(static_cast<int>(i) + 1))]);
        break;
    case 4:
        for (int n = random.between(1, 3); n > 0; --n)
            order.erase(order.begin() + random.below(static_cast<int>(order.size())));
        break;
    case 5: {
        int twice = order[static_cast<size_t>(random.below(12))];
        order.insert(order.begin() + random.below(12), twice);
        break;
    }
    default:  // the usual order, but only from corner 2 on
        order.erase(order.begin(), order.begin() + 3);
        break;
    }
    return order;
}

std::string handle(Random& random) {
    static const char* const MARKER_LIKE[] = {"8", "10", " 8", "10 ", "0"};
    if (random.chance(20)) return random.pick(MARKER_LIKE);
    static const char HEX[] = "0123456789ABCDEF";
    std::string text;
    for (int n = random.between(1, 5); n > 0; --n) text += HEX[random.below(16)];
    return text;
}

struct FileShape {
    LineEnds ends = LineEnds::lf;
    Codes codes = Codes::usual;
    int oddEndPercent = 0;
    int faces = 0;
    int names = 0;
    int unnamedPercent = 10;
    int oddOrderPercent = 10;
    int wildValuePercent = 30;  // of values in any form but the written one
    int extraGroupPercent = 0;  // of groups between the corner groups
    int entityPercent = 20;     // of other entities before a face
    bool header = false;
    bool tables = false;
    bool blocks = false;
    int ending = 0;      // 0 ENDSEC and EOF, 1 no EOF, 2 nothing after the faces, 3 cut in the last face
    int cutPercent = 0;  // chance that the file is cut at a random byte
    int damage = 0;      // bytes overwritten or NULs inserted
};

void face(DxfText& text, Random& random, const FileShape& shape, const std::vector<std::string>& names) {
    // Read as "3DFACE" line by line (blanks dropped, the line cut at a NUL), or not a face.
    static const std::string ENTITY_WORDS[] = {"3DFACE ", " 3DFACE", "3dface", "3DFACE\t", "3DFACES",
                                               std::string("3DFACE\0x", 8), std::string("3D\0FACE", 7)};
    text.group(0, random.chance(95) ? "3DFACE" : random.pick(ENTITY_WORDS));
    if (random.chance(25)) text.group(5, handle(random));
    if (random.chance(10)) text.group(100, "AcDbEntity");
    bool named = !names.empty() && !random.chance(shape.unnamedPercent);
    int layerAt = random.chance(92) ? 0 : random.between(1, 2);  // before, after, among the corners
    const std::string name = named ? random.pick(names) : "";
    if (named && layerAt == 0) text.group(8, name);
    if (random.chance(8)) text.group(100, "AcDbFace");
    if (random.chance(10)) {
        int code = random.chance(50) ? 62 : 70;
        text.group(code, smallInteger(random));
    }
    std::vector<int> order = cornerOrder(random, shape.oddOrderPercent);
    int extra = random.chance(10) ? 25 : shape.extraGroupPercent;
    for (size_t i = 0; i < order.size(); ++i) {
        if (named && layerAt == 2 && i == order.size() / 2) text.group(8, name);
        if (extra && random.chance(extra)) {
            static const int CODES[] = {62, 70, 999, 39, 5, 8, 10, 14, 24, 34, 19, 40, 43};
            int code = random.pick(CODES);
            text.group(code, code >= 10 && code <= 43 ? value(random, shape.wildValuePercent) : smallInteger(random));
        }
        text.group(order[i], value(random, shape.wildValuePercent));
    }
    if (named && layerAt == 1) text.group(8, name);
    // A corner given again after the others: only a reading by groups takes it, so the faces
    // tell which way each was read.
    if (random.chance(5)) text.group(random.pick(USUAL_ORDER), value(random, shape.wildValuePercent));
    if (random.chance(10)) {
        int code = random.chance(50) ? 70 : 62;
        text.group(code, smallInteger(random));
    }
}

void otherEntity(DxfText& text, Random& random, const std::vector<std::string>& names, int wildPercent) {
    std::string layer = names.empty() ? "0" : random.pick(names);
    switch (random.below(5)) {
    case 0:
        text.group(0, "LINE");
        text.group(8, layer);
        for (int code : {10, 20, 30, 11, 21, 31}) text.group(code, value(random, wildPercent));
        break;
    case 1:
        text.group(0, "POLYLINE");
        text.group(8, layer);
        text.group(66, "1");
        text.group(70, "64");
        for (int i = 0; i < 3; ++i) {
            text.group(0, "VERTEX");
            text.group(8, layer);
            for (int code : {10, 20, 30}) text.group(code, value(random, wildPercent));
            text.group(70, "128");
        }
        text.group(0, "SEQEND");
        break;
    case 2: {
        static const char* const WORDS[] = {"3DFACE", "8", "10", "SECTION", "ENDSEC", "Hello", "  0"};
        text.group(0, "TEXT");
        text.group(8, layer);
        for (int code : {10, 20, 30, 40}) text.group(code, value(random, wildPercent));
        text.group(1, random.chance(60) ? random.pick(WORDS) : word(random, random.between(1, 20)));
        break;
    }
    case 3:
        text.group(999, random.chance(30) ? "3DFACE" : word(random, random.between(0, 60)));
        break;
    default:
        text.group(0, "CIRCLE");
        text.group(8, layer);
        for (int code : {10, 20, 30, 40}) text.group(code, value(random, wildPercent));
        break;
    }
}

void sections(DxfText& text, Random& random, const FileShape& shape, const std::vector<std::string>& names) {
    if (shape.header) {
        text.group(2, "HEADER");
        text.group(9, "$ACADVER");
        text.group(1, "AC1009");
        text.group(9, "$EXTMIN");
        for (int code : {10, 20, 30}) text.group(code, value(random, shape.wildValuePercent));
        text.group(0, "ENDSEC");
        text.group(0, "SECTION");
    }
    if (shape.tables) {
        text.group(2, "TABLES");
        text.group(0, "TABLE");
        text.group(2, "LAYER");
        text.group(70, number(static_cast<long long>(names.size())));
        for (const std::string& name : names) {
            text.group(0, "LAYER");
            text.group(2, name);
            text.group(70, "0");
            text.group(62, number(random.between(1, 255)));
            text.group(6, "CONTINUOUS");
        }
        text.group(0, "ENDTAB");
        text.group(0, "ENDSEC");
        text.group(0, "SECTION");
    }
    if (shape.blocks) {
        text.group(2, "BLOCKS");
        text.group(0, "BLOCK");
        text.group(8, "0");
        text.group(2, "Part");
        text.group(70, "0");
        for (int code : {10, 20, 30}) text.group(code, "0.0");
        for (int n = random.between(1, 3); n > 0; --n) face(text, random, shape, names);
        text.group(0, "ENDBLK");
        text.group(0, "ENDSEC");
        text.group(0, "SECTION");
    }
    text.group(2, "ENTITIES");
}

// Damage after the fact: bytes overwritten with anything, NULs put in.
void damage(std::string& bytes, Random& random, int times) {
    for (int n = 0; n < times && !bytes.empty(); ++n) {
        size_t at = static_cast<size_t>(random.below(static_cast<int>(bytes.size())));
        if (random.chance(50)) {
            bytes.insert(at, 1, '\0');
            continue;
        }
        for (int k = random.between(1, 16); k > 0 && at < bytes.size(); --k, ++at)
            bytes[at] = static_cast<char>(random.below(256));
    }
}

std::string fileText(Random& random, const FileShape& shape) {
    std::vector<std::string> names;
    for (int i = 0; i < shape.names; ++i) names.push_back(layerName(random));
    DxfText text(random, shape.ends, shape.codes, shape.oddEndPercent);
    text.group(0, random.chance(95) ? "SECTION" : random.pick({" SECTION", "SECTION ", "SECTION\t"}));
    sections(text, random, shape, names);
    size_t lastFace = 0;
    for (int i = 0; i < shape.faces; ++i) {
        if (random.chance(shape.entityPercent)) otherEntity(text, random, names, shape.wildValuePercent);
        lastFace = text.bytes.size();
        face(text, random, shape, names);
    }
    std::string bytes;
    switch (shape.ending) {
    case 0:
        text.group(0, "ENDSEC");
        text.group(0, "EOF");
        if (random.chance(10)) text.bytes += word(random, random.between(1, 200));
        if (random.chance(10) && text.bytes.back() == '\n') text.bytes.pop_back();
        break;
    case 1:
        text.group(0, "ENDSEC");
        break;
    case 2:
        break;
    default:
        if (text.bytes.size() > lastFace)
            text.bytes.resize(lastFace + static_cast<size_t>(random.below(static_cast<int>(text.bytes.size() - lastFace))));
        break;
    }
    if (random.chance(shape.cutPercent))
        text.bytes.resize(static_cast<size_t>(random.below(static_cast<int>(text.bytes.size()) + 1)));
    damage(text.bytes, random, shape.damage);
    return std::move(text.bytes);
}

FileShape randomShape(Random& random) {
    FileShape shape;
    int ends = random.below(100);
    shape.ends = ends < 60 ? LineEnds::lf : ends < 85 ? LineEnds::crlf : ends < 98 ? LineEnds::mixed : LineEnds::cr;
    int codes = random.below(100);
    shape.codes = codes < 45 ? Codes::usual : codes < 70 ? Codes::bare : codes < 85 ? Codes::mixed : Codes::odd;
    shape.oddEndPercent = random.chance(10) ? random.between(1, 5) : 0;
    shape.faces = random.chance(5) ? 0 : random.between(1, 40);
    shape.names = random.chance(4) ? random.between(140, 170) : random.between(0, 12);
    if (shape.names > 100) shape.faces = random.between(shape.names - 10, shape.names + 20);
    shape.unnamedPercent = random.chance(20) ? 60 : 8;
    shape.oddOrderPercent = random.chance(30) ? 60 : 8;
    int wild = random.below(100);
    shape.wildValuePercent = wild < 50 ? 3 : wild < 80 ? 30 : 100;
    shape.extraGroupPercent = random.chance(15) ? 15 : 0;
    shape.entityPercent = random.chance(50) ? 25 : 3;
    shape.header = random.chance(40);
    shape.tables = random.chance(20);
    shape.blocks = random.chance(15);
    int ending = random.below(100);
    shape.ending = ending < 80 ? 0 : ending < 86 ? 1 : ending < 92 ? 2 : 3;
    shape.cutPercent = 4;
    shape.damage = random.chance(6) ? random.between(1, 3) : 0;
    return shape;
}

// ---- Files made for one path each --------------------------------------------------------------

// A literal's bytes, NULs included.
template <size_t N>
std::string bytesOf(const char (&text)[N]) {
    return std::string(text, N - 1);
}

const char* const USUAL_START = "  0\nSECTION\n  2\nENTITIES\n";
const char* const USUAL_END = "  0\nENDSEC\n  0\nEOF\n";

std::string usualFace(const std::string& layer, const std::string& x) {
    std::string text = "  0\n3DFACE\n  8\n" + layer + "\n";
    for (int code : USUAL_ORDER) text += " " + number(code) + "\n" + (code == 10 ? x : "1.5") + "\n";
    return text;
}

void addStarts(std::vector<DxfVariant>& list) {
    const std::string face = usualFace("wall", "0");
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"only-first-line", "  0\n"},
        {"first-line-cut", "  0"},
        {"first-line-not-zero", "999\nSECTION\n  0\nEOF\n"},
        {"first-line-no-number", "abc\nSECTION\n  0\nEOF\n"},
        {"first-line-long", "000000000SECTION\n  0\nEOF\n"},
        {"first-line-long-digits", "0000000000000\nSECTION\n  0\nEOF\n"},
        {"second-line-not-section", "  0\nSECTIONS\n  0\nEOF\n"},
        {"second-line-lower-case", "  0\nsection\n  0\nEOF\n"},
        {"second-line-tab", "  0\n\tSECTION\n  0\nEOF\n"},
        {"second-line-lone-cr", "  0\nSECTION\r\r\n  0\nEOF\n"},
        {"only-section", "  0\nSECTION\n"},
        {"section-without-line-end", "  0\nSECTION"},
        {"binary-dxf", bytesOf("AutoCAD Binary DXF\r\n\x1a\0\0\2SECTION\0\2ENTITIES\0")},
        {"nul-in-second-line", bytesOf("  0\nSEC\0TION\n  0\nEOF\n")},
        {"nul-after-section", bytesOf("  0\nSECTION\0junk\n") + face + USUAL_END},
        {"nul-in-name", std::string(USUAL_START) + usualFace(bytesOf("wa\0ll"), "2") + USUAL_END},
        {"ends-before-eof", USUAL_START + face + "  0\nENDSEC\n"},
        {"ends-after-face", USUAL_START + face},
        {"eof-without-line-end", USUAL_START + face + "  0\nENDSEC\n  0\nEOF"},
        {"eof-as-value", USUAL_START + face + "  1\nEOF\n" + face + USUAL_END},
        {"eof-in-long-line", USUAL_START + std::string(99, 'x') + "EOF\n" + face + USUAL_END},
        {"trash-after-eof", USUAL_START + face + USUAL_END + "\x01\x02\xff trash" + face},
        {"binary-junk", "  0\nSECTION\n" + bytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe")},
    };
    for (const auto& [name, bytes] : cases) list.push_back({name, bytes});
    list.push_back({"error-before-valid", USUAL_START + face + USUAL_END, true});
    list.push_back({"error-before-empty", "", true});
    list.push_back({"error-before-bad-start", "  1\nSECTION\n", true});
    list.push_back({"error-before-section-only", "  0\nSECTION\n", true});
}

// Group codes beyond the int range, signed, padded with zeros, in a face read by its groups.
void addOddCodes(std::vector<DxfVariant>& list) {
    std::string text = std::string(USUAL_START) + "  0\n3DFACE\n  8\nwall\n 20\n1\n 10\n2\n";
    const char* const CODES[] = {"4294967306", "99999999999999999999", "-2147483638", "-10", "+11", "012",
                                 "  21  ", "2147483647", "2147483648", "-2147483648", "-4294967286", "13.5", "1e1"};
    int n = 0;
    for (const char* code : CODES) text += std::string(code) + "\n" + number(100 + n++) + "\n";
    list.push_back({"group-codes-out-of-range", text + USUAL_END});
}

// A file cut at every line of a face written in the usual order, and in the middle of each line.
void addCuts(std::vector<DxfVariant>& list) {
    const std::string head = std::string(USUAL_START) + usualFace("wall", "3");
    const std::string last = usualFace("wall", "12345.678") + USUAL_END;
    size_t lineStart = 0;
    for (size_t i = 0, line = 0; i < last.size(); ++i) {
        if (last[i] != '\n') continue;
        size_t middle = lineStart + (i - lineStart) / 2;
        list.push_back({"cut-at-line-" + number(static_cast<long long>(line)), head + last.substr(0, i + 1)});
        if (middle > lineStart)
            list.push_back({"cut-inside-line-" + number(static_cast<long long>(line)), head + last.substr(0, middle)});
        lineStart = i + 1;
        ++line;
    }
}

// Layer slots: exactly all of them, one named layer too many, an unnamed face too many, and names
// that become equal when cut to 31 characters.
void addSlotLimits(std::vector<DxfVariant>& list) {
    std::string all = USUAL_START;
    for (int i = 0; i < 150; ++i) all += usualFace("L" + number(i), number(i));
    list.push_back({"slots-all-used", all + usualFace("L7", "7.5") + USUAL_END});
    list.push_back({"slots-one-name-too-many", all + usualFace("one-too-many", "1") + usualFace("L8", "8") + USUAL_END});
    std::string unnamed = "  0\n3DFACE\n 10\n1\n 20\n2\n 30\n3\n 11\n4\n 21\n5\n 31\n6\n";
    list.push_back({"slots-unnamed-too-many", all + unnamed + USUAL_END});
    std::string cut = USUAL_START;
    for (int i = 0; i < 160; ++i) cut += usualFace("Thirty-one-characters-long-name" + number(i), number(i));
    list.push_back({"slots-names-equal-when-cut", cut + USUAL_END});
    std::string spaced = USUAL_START;
    for (int i = 0; i < 155; ++i) spaced += usualFace("L " + number(i % 75) + (i % 2 ? " " : ""), number(i));
    list.push_back({"slots-names-with-spaces", spaced + USUAL_END});
}

// Values and names whose lines end just before, at and just after the line limits of the readers.
void addLongLines(std::vector<DxfVariant>& list) {
    Random random = randomFor("long-lines");
    for (const char* end : {"\n", "\r\n"}) {
        std::string text = std::string("  0") + end + "SECTION" + end;
        for (int length : {8, 9, 27, 28, 29, 30, 31, 97, 98, 99, 100, 101, 250}) {
            std::string name = length <= 101 ? word(random, length) : "x";
            text += std::string("  0") + end + "3DFACE" + end + "  8" + end + name + end;
            for (int code : USUAL_ORDER)
                text += " " + number(code) + end + (code == 20 || code == 33 ? valueOfLength(random, length) : "2") + end;
            text += std::string(" 10") + end + "-1" + end;  // taken only when read again by groups
        }
        text += std::string("  0") + end + "EOF" + end;
        list.push_back({std::string("long-lines-") + (end[1] ? "crlf" : "lf"), text});
    }
    // A face read again by its groups whose last line, longer than any line limit, ends the file.
    std::string lastLong = std::string(USUAL_START) + "  0\n3DFACE\n  8\nwall\n 10\n1\n 30\n2\n 20\n";
    list.push_back({"long-last-line-without-end", lastLong + digits(random, 150)});
}

// One face's search for its "10" runs far ahead over faces that have none, so that the faces
// inside the stretch are read from the logged markers; stretches long enough to leave the buffer.
std::string farTenFile(Random& random, bool crlf, int stretches) {
    const char* end = crlf ? "\r\n" : "\n";
    auto group = [end](std::string& text, const std::string& code, const std::string& value) {
        text += code + end + value + end;
    };
    std::string text;
    group(text, "  0", "SECTION");
    group(text, "  2", "ENTITIES");
    static const int RUNS[] = {3, 40, 2500, 26000, 33000};
    for (int stretch = 0; stretch < stretches; ++stretch) {
        group(text, "  0", "3DFACE");
        group(text, "  8", "A" + number(stretch));
        int run = RUNS[stretch % 5];
        for (int i = 0; i < run; ++i) {
            group(text, random.chance(80) ? "  0" : "0", "3DFACE");
            if (random.below(run) < 4) {
                const char* code = random.chance(50) ? "  8" : "8";
                group(text, code, "M" + number(random.below(6)));
            }
            if (random.below(run * 4) == 0) group(text, "  5", "10");
        }
        group(text, " 10", value(random, 30));
        if (random.chance(40)) {  // the far face in order: the stretch is one face
            for (size_t i = 1; i < USUAL_ORDER.size(); ++i) group(text, " " + number(USUAL_ORDER[i]), value(random, 30));
        } else {
            group(text, " 30", value(random, 30));
            group(text, " 20", value(random, 30));
        }
    }
    group(text, "  0", "EOF");
    return text;
}

// The same stretch of faces in every manner (LF and CR LF, usual and bare codes, odd orders, long
// values and names), put after comment lines so that the end of the first buffer falls at a
// different place of it in each file.
void addBufferEnds(std::vector<DxfVariant>& list) {
    constexpr size_t FIRST_BUFFER = 1 << 18;
    constexpr int FILES = 10;
    Random random = randomFor("buffer-ends");
    FileShape shape;
    shape.oddOrderPercent = 30;
    shape.wildValuePercent = 20;
    const std::vector<std::string> names = {"wall", "Roof 2", "8", "a-layer-name-longer-than-thirty-one"};
    std::string region;
    for (LineEnds ends : {LineEnds::lf, LineEnds::crlf})
        for (Codes codes : {Codes::usual, Codes::bare}) {
            DxfText text(random, ends, codes, 0);
            for (int i = 0; i < 2; ++i) face(text, random, shape, names);
            region += text.bytes;
        }
    const std::string comment = "999\n" + std::string(90, 'c') + "\n";
    for (int k = 0; k < FILES; ++k) {
        size_t start = FIRST_BUFFER - 60 - region.size() * static_cast<size_t>(k) / FILES;
        std::string bytes = USUAL_START;
        while (bytes.size() + 2 * comment.size() < start) bytes += comment;
        bytes += "999\n" + std::string(start - bytes.size() - 5, 'c') + "\n";
        list.push_back({"buffer-end-" + number(k), bytes + region + USUAL_END});
    }
}

void addLargeFiles(std::vector<DxfVariant>& list) {
    auto add = [&list](const std::string& name, const FileShape& shape) {
        Random random = randomFor(name);
        list.push_back({name, fileText(random, shape)});
    };
    FileShape usual;
    usual.faces = 5000;
    usual.names = 20;
    usual.oddOrderPercent = 1;
    usual.entityPercent = 2;
    usual.wildValuePercent = 5;
    add("large-usual-lf", usual);
    FileShape bare = usual;
    bare.ends = LineEnds::crlf;
    bare.codes = Codes::bare;
    bare.oddOrderPercent = 5;
    add("large-bare-crlf", bare);
    FileShape odd = usual;
    odd.ends = LineEnds::mixed;
    odd.codes = Codes::odd;
    odd.oddOrderPercent = 30;
    odd.extraGroupPercent = 5;
    odd.unnamedPercent = 20;
    odd.faces = 1200;
    odd.wildValuePercent = 60;
    add("large-odd", odd);
    for (bool crlf : {false, true}) {
        std::string name = crlf ? "large-far-ten-crlf" : "large-far-ten-lf";
        Random random = randomFor(name);
        list.push_back({name, farTenFile(random, crlf, crlf ? 4 : 8)});
    }
}

}  // namespace

std::vector<DxfVariant> dxfVariants() {
    std::vector<DxfVariant> list;
    addStarts(list);
    addCuts(list);
    addOddCodes(list);
    addSlotLimits(list);
    addLongLines(list);
    for (int i = 0; i < RANDOM_FILES; ++i) {
        std::string index = number(i);
        std::string name = "random-" + std::string(3 - index.size(), '0') + index;
        Random random = randomFor(name);
        FileShape shape = randomShape(random);
        list.push_back({name, fileText(random, shape)});
    }
    addBufferEnds(list);
    addLargeFiles(list);
    return list;
}
