// Builds the bundled model, 1.dxf: a pillared hall seen from its south end, the viewer's start
// point. The viewer stands at (1, 0, 0.5) looking north along +Y, Z up, so the hall spans
// x -5..7 around that line, y -2..22 and z 0..2: tiled floor, brick walls on a stone plinth,
// a plank ceiling on beams carried by two rows of octagonal stone pillars, a table with
// benches in the middle, crates and barrels along the walls, and stairs up to a gallery at the
// far end.
//
// Every face shows its layer's whole texture once, corner 1 at the texture's origin, so large
// surfaces are cut into faces about as big as one texture repeat should be. Corners go
// counter-clockwise seen from the side meant to be seen, since the viewer's lighting takes the
// face normal from corners 1 to 3; each face is checked against the side it should face.
// Numbers are written with integer arithmetic, so the file is the same byte for byte on every
// run and in every locale.
//
// Usage: gen_scene <output folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Vec {
    double x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec a) { return std::sqrt(dot(a, a)); }

const Vec unitX{1, 0, 0};
const Vec unitY{0, 1, 0};
const Vec unitZ{0, 0, 1};

// Layer names spell the texture files: the underscore stands for the dot.
const char* const tilesLayer = "tiles_bmp";
const char* const brickLayer = "brick_bmp";
const char* const stoneLayer = "stone_jpg";
const char* const woodLayer = "wood_jpg";
const char* const crateLayer = "crate_jpg";

struct Face {
    const char* layer;
    Vec corners[4];
};

std::vector<Face> faces;

// One face with corners o, o+u, o+u+v, o+v; u runs along the texture's s, v along its t.
// u x v must point to the side the face is seen from.
void quad(const char* layer, Vec o, Vec u, Vec v, Vec facing) {
    if (dot(cross(u, v), facing) <= 0) {
        std::fprintf(stderr, "gen_scene: face at (%g, %g, %g) turned the wrong way\n", o.x, o.y, o.z);
        std::exit(1);
    }
    faces.push_back({layer, {o, o + u, o + u + v, o + v}});
}

// A triangle, stored as a face whose fourth corner repeats the third.
void triangle(const char* layer, Vec a, Vec b, Vec c, Vec facing) {
    if (dot(cross(b - a, c - b), facing) <= 0) {
        std::fprintf(stderr, "gen_scene: triangle at (%g, %g, %g) turned the wrong way\n", a.x, a.y, a.z);
        std::exit(1);
    }
    faces.push_back({layer, {a, b, c, c}});
}

int pieces(Vec edge, double cell) {
    const long n = std::lround(length(edge) / cell);
    return n < 1 ? 1 : static_cast<int>(n);
}

// The parallelogram o, o+u, o+u+v, o+v cut into faces of about cell x cell units.
void panel(const char* layer, Vec o, Vec u, Vec v, double cell) {
    const int nu = pieces(u, cell);
    const int nv = pieces(v, cell);
    const Vec du = u * (1.0 / nu);
    const Vec dv = v * (1.0 / nv);
    const Vec facing = cross(u, v);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) quad(layer, o + du * i + dv * j, du, dv, facing);
}

enum Side : unsigned { east = 1, west = 2, north = 4, south = 8, top = 16, bottom = 32, allSides = 63 };

// An axis-aligned box seen from outside; `sides` leaves out the faces that touch something.
void box(const char* layer, Vec lo, Vec hi, unsigned sides, double cell) {
    const Vec d = hi - lo;
    const Vec dx{d.x, 0, 0}, dy{0, d.y, 0}, dz{0, 0, d.z};
    if (sides & east) panel(layer, {hi.x, lo.y, lo.z}, dy, dz, cell);
    if (sides & west) panel(layer, {lo.x, hi.y, lo.z}, dy * -1, dz, cell);
    if (sides & north) panel(layer, {hi.x, hi.y, lo.z}, dx * -1, dz, cell);
    if (sides & south) panel(layer, lo, dx, dz, cell);
    if (sides & top) panel(layer, {lo.x, lo.y, hi.z}, dx, dy, cell);
    if (sides & bottom) panel(layer, {lo.x, hi.y, lo.z}, dx, dy * -1, cell);
}

Vec onCircle(Vec centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

// The mantle of a regular prism standing on `centre`, `rings` faces high.
void prism(const char* layer, Vec centre, double radius, int sides, double start, double height, int rings,
           bool textureUpright) {
    const double step = 2.0 * std::numbers::pi / sides;
    const Vec rise = unitZ * (height / rings);
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < sides; ++i) {
            const Vec base = centre + rise * ring;
            const Vec p0 = onCircle(base, radius, start + step * i);
            const Vec p1 = onCircle(base, radius, start + step * (i + 1));
            const Vec outward = (p0 + p1) * 0.5 - base;
            if (textureUpright)
                quad(layer, p1, rise, p0 - p1, outward);  // s runs up: staves of a barrel
            else
                quad(layer, p0, p1 - p0, rise, outward);
        }
    }
}

// A regular polygon lid facing up, as a fan of triangles.
void lid(const char* layer, Vec centre, double radius, int sides, double start) {
    const double step = 2.0 * std::numbers::pi / sides;
    for (int i = 0; i < sides; ++i)
        triangle(layer, centre, onCircle(centre, radius, start + step * i), onCircle(centre, radius, start + step * (i + 1)),
                 unitZ);
}

// The hall's shell: floor up to the gallery, ceiling, walls seen from inside.
constexpr double HALL_WEST = -5, HALL_EAST = 7, HALL_SOUTH = -2, HALL_NORTH = 22, CEILING = 2;
constexpr double plinth = 0.5;       // stone band at the foot of the walls
constexpr double GALLERY_FRONT = 18;  // the gallery fills the north end
constexpr double GALLERY_HEIGHT = 0.6;

void hall() {
    const double width = HALL_EAST - HALL_WEST;
    const double depth = HALL_NORTH - HALL_SOUTH;
    panel(tilesLayer, {HALL_WEST, HALL_SOUTH, 0}, unitX * width, unitY * (GALLERY_FRONT - HALL_SOUTH), 0.5);
    panel(woodLayer, {HALL_WEST, HALL_SOUTH, CEILING}, unitY * depth, unitX * width, 0.5);
    struct Wall {
        Vec origin;
        Vec along;
    };
    const Wall walls[] = {
        {{HALL_EAST, HALL_SOUTH, 0}, unitX * -width},  // south wall, seen from the north
        {{HALL_WEST, HALL_NORTH, 0}, unitX * width},   // north wall
        {{HALL_WEST, HALL_SOUTH, 0}, unitY * depth},   // west wall
        {{HALL_EAST, HALL_NORTH, 0}, unitY * -depth},  // east wall
    };
    for (const Wall& wall : walls) {
        panel(stoneLayer, wall.origin, wall.along, unitZ * plinth, 0.5);
        panel(brickLayer, wall.origin + unitZ * plinth, wall.along, unitZ * (CEILING - plinth), 0.5);
    }
}

constexpr double PILLAR_ROWS[] = {4, 8, 12, 16};
constexpr double PILLAR_COLUMNS[] = {-1, 3};
constexpr double BEAM_BOTTOM = 1.8;

void pillar(double x, double y) {
    const double baseTop = 0.12, capitalBottom = 1.65;
    box(stoneLayer, {x - 0.26, y - 0.26, 0}, {x + 0.26, y + 0.26, baseTop}, allSides & ~bottom, 1);
    // An octagon turned so that four of its sides face the axes.
    prism(stoneLayer, {x, y, baseTop}, 0.2, 8, std::numbers::pi / 8, capitalBottom - baseTop, 10, false);
    box(stoneLayer, {x - 0.24, y - 0.24, capitalBottom}, {x + 0.24, y + 0.24, BEAM_BOTTOM}, allSides & ~top, 1);
}

void pillarsAndBeams() {
    for (double y : PILLAR_ROWS) {
        for (double x : PILLAR_COLUMNS) pillar(x, y);
        // The beam spans wall to wall under the ceiling; its top and ends touch the shell.
        box(woodLayer, {HALL_WEST, y - 0.12, BEAM_BOTTOM}, {HALL_EAST, y + 0.12, CEILING}, north | south | bottom, 0.5);
    }
}

void gallery() {
    const double width = HALL_EAST - HALL_WEST;
    panel(stoneLayer, {HALL_WEST, GALLERY_FRONT, GALLERY_HEIGHT}, unitX * width, unitY * (HALL_NORTH - GALLERY_FRONT), 0.5);
    panel(stoneLayer, {HALL_WEST, GALLERY_FRONT, 0}, unitX * width, unitZ * GALLERY_HEIGHT, 0.5);
    // Ten steps up to it between x 0 and 2, in front of the gallery's face.
    const double stairLeft = 0, stairRight = 2, rise = GALLERY_HEIGHT / 10, run = 0.12;
    for (int i = 0; i < 10; ++i) {
        const double y = GALLERY_FRONT - run * (10 - i);
        const double z0 = rise * i, z1 = rise * (i + 1);
        const Vec across = unitX * (stairRight - stairLeft);
        panel(stoneLayer, {stairLeft, y, z0}, across, unitZ * rise, 0.5);
        panel(stoneLayer, {stairLeft, y, z1}, across, unitY * run, 0.5);
        quad(stoneLayer, {stairLeft, y + run, 0}, unitY * -run, unitZ * z1, unitX * -1);
        quad(stoneLayer, {stairRight, y, 0}, unitY * run, unitZ * z1, unitX);
    }
    // A wooden railing along the gallery's edge, open above the stairs.
    const double railBottom = GALLERY_HEIGHT + 0.3, railTop = railBottom + 0.04;
    const double edge = GALLERY_FRONT + 0.05;
    const double spans[2][2] = {{HALL_WEST, stairLeft}, {stairRight, HALL_EAST}};
    for (const auto& span : spans) {
        const bool eastOfStairs = span[0] == stairRight;
        box(woodLayer, {span[0], edge - 0.03, railBottom}, {span[1], edge + 0.03, railTop},
            north | south | top | bottom | (eastOfStairs ? west : east), 0.5);
        std::vector<double> posts;
        for (double x = span[0] + 0.25; x < span[1] - 0.1; x += 0.5) posts.push_back(x);
        posts.push_back(eastOfStairs ? span[0] + 0.03 : span[1] - 0.03);  // beside the stairs
        for (double x : posts)
            box(woodLayer, {x - 0.02, edge - 0.02, GALLERY_HEIGHT}, {x + 0.02, edge + 0.02, railBottom},
                east | west | north | south, 1);
    }
}

void table() {
    const double x = 1, y = 6.5;
    box(woodLayer, {x - 0.45, y - 0.25, 0.21}, {x + 0.45, y + 0.25, 0.24}, allSides, 0.5);
    for (int i = 0; i < 4; ++i) {
        const double lx = x + (i % 2 ? 0.38 : -0.38), ly = y + (i / 2 ? 0.18 : -0.18);
        box(woodLayer, {lx - 0.02, ly - 0.02, 0}, {lx + 0.02, ly + 0.02, 0.21}, east | west | north | south, 1);
    }
    for (double side : {-1.0, 1.0}) {
        const double by = y + side * 0.42;
        box(woodLayer, {x - 0.4, by - 0.07, 0.12}, {x + 0.4, by + 0.07, 0.14}, allSides, 0.5);
        for (double lx : {x - 0.34, x + 0.34})
            box(woodLayer, {lx - 0.015, by - 0.05, 0}, {lx + 0.015, by + 0.05, 0.12}, east | west | north | south, 1);
    }
}

void crate(double x, double y, double z, double size) {
    const double h = size / 2;
    box(crateLayer, {x - h, y - h, z}, {x + h, y + h, z + size}, allSides & ~bottom, 10);
}

void crates() {
    // A stack against the west wall, a pile by the east wall, two by a pillar, a few on the gallery.
    const double s = 0.3, gap = 0.32;
    const double westX = HALL_WEST + s / 2 + 0.06, eastX = HALL_EAST - s / 2 - 0.06;  // clear of the wall, also for a 16-bit depth buffer
    for (int i = 0; i < 3; ++i) crate(westX, 5.4 + gap * i, 0, s);
    for (int i = 0; i < 2; ++i) crate(westX, 5.56 + gap * i, s, s);
    crate(westX, 5.72, 2 * s, s);
    crate(-4.3, 5.6, 0, 0.24);
    for (int i = 0; i < 3; ++i) crate(eastX, 10.6 + gap * i, 0, s);
    crate(eastX, 10.76, s, s);
    crate(6.3, 10.9, 0, 0.26);
    crate(3.5, 8.5, 0, 0.28);
    crate(3.82, 8.32, 0, 0.24);
    crate(5.6, 20.2, GALLERY_HEIGHT, 0.4);
    crate(6.1, 20.3, GALLERY_HEIGHT, 0.3);
    crate(5.62, 20.22, GALLERY_HEIGHT + 0.4, 0.28);
}

void barrel(double x, double y) {
    const double radius = 0.13, height = 0.36;
    prism(woodLayer, {x, y, 0}, radius, 12, 0, height, 2, true);
    lid(woodLayer, {x, y, height}, radius, 12, 0);
}

void barrels() {
    barrel(-4.6, 13.0);
    barrel(-4.6, 13.3);
    barrel(-4.32, 13.15);
    barrel(-4.6, 13.6);
    barrel(-1.45, 12.45);
    barrel(6.55, 15.2);
    barrel(6.55, 15.5);
}

// Coordinates to four decimals, trailing zeros dropped, without the C library's number
// formatting (which follows the locale).
std::string number(double value) {
    long long scaled = std::llround(value * 10000.0);
    std::string sign;
    if (scaled < 0) {
        sign = "-";
        scaled = -scaled;
    }
    std::string text = std::to_string(scaled / 10000);
    long long fraction = scaled % 10000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return sign + text;
}

void group(std::string& out, int code, const std::string& value) {
    char codeText[8];
    std::snprintf(codeText, sizeof codeText, "%3d", code);
    out += codeText;
    out += '\n';
    out += value;
    out += '\n';
}

std::string dxfText() {
    Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Face& face : faces)
        for (const Vec& c : face.corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
    std::string out;
    group(out, 0, "SECTION");
    group(out, 2, "HEADER");
    group(out, 9, "$ACADVER");
    group(out, 1, "AC1009");
    group(out, 9, "$EXTMIN");
    group(out, 10, number(lo.x));
    group(out, 20, number(lo.y));
    group(out, 30, number(lo.z));
    group(out, 9, "$EXTMAX");
    group(out, 10, number(hi.x));
    group(out, 20, number(hi.y));
    group(out, 30, number(hi.z));
    group(out, 0, "ENDSEC");
    group(out, 0, "SECTION");
    group(out, 2, "ENTITIES");
    for (const Face& face : faces) {
        group(out, 0, "3DFACE");
        group(out, 8, face.layer);
        for (int i = 0; i < 4; ++i) {
            group(out, 10 + i, number(face.corners[i].x));
            group(out, 20 + i, number(face.corners[i].y));
            group(out, 30 + i, number(face.corners[i].z));
        }
    }
    group(out, 0, "ENDSEC");
    group(out, 0, "EOF");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_scene <output folder>\n");
        return 2;
    }
    hall();
    pillarsAndBeams();
    gallery();
    table();
    crates();
    barrels();
    const std::string text = dxfText();
    const std::string path = std::string(argv[1]) + "/1.dxf";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "gen_scene: cannot write %s\n", path.c_str());
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "gen_scene: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%zu faces\n", faces.size());
    return 0;
}
