// Draws the program's icon and writes it as the C++ header program_icon.h: a shaded cube over
// a receding floor grid on a dark rounded square, at 32 x 32 pixels for the window. Given an icon
// folder as well, it writes the same artwork as plexara-48.png and plexara-256.png there, the
// desktop's icons. Each pixel averages 8 x 8 samples of the artwork, so edges are smooth.
//
// Usage: gen_icon <header folder> [<icon folder>]

#include <cmath>
#include <cstdint>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgba {
    double r, g, b, a;
};

constexpr Rgba clear{0, 0, 0, 0};

bool insideRoundedSquare(double u, double v) {
    const double margin = 0.03, radius = 0.2;
    const double lo = margin + radius, hi = 1 - margin - radius;
    const double dx = u < lo ? lo - u : u > hi ? u - hi : 0;
    const double dy = v < lo ? lo - v : v > hi ? v - hi : 0;
    if (u < margin || u > 1 - margin || v < margin || v > 1 - margin) return false;
    return dx * dx + dy * dy <= radius * radius;
}

// Coordinates (s, t) of p in the parallelogram o + s*e1 + t*e2; true when inside.
bool inParallelogram(double u, double v, double ox, double oy, double e1x, double e1y, double e2x, double e2y) {
    const double det = e1x * e2y - e1y * e2x;
    const double px = u - ox, py = v - oy;
    const double s = (px * e2y - py * e2x) / det;
    const double t = (e1x * py - e1y * px) / det;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

// The artwork at (u, v), both 0..1 from the top left.
Rgba artwork(double u, double v) {
    if (!insideRoundedSquare(u, v)) return clear;
    Rgba colour{22 + 20 * v, 30 + 26 * v, 62 + 40 * v, 255};
    const double horizon = 0.56;
    if (v > horizon) {
        // Floor grid: three rows closing up towards the horizon, five lines running into the
        // vanishing point at its middle; few and bold, so that they survive small sizes.
        const double rows[] = {0.62, 0.71, 0.85};
        bool onLine = false;
        for (double row : rows) onLine = onLine || std::fabs(v - row) < 0.022 + 0.03 * (row - horizon);
        const double feet[] = {-0.55, 0.0, 0.5, 1.0, 1.55};
        for (double foot : feet) {
            // Distance from (u, v) to the line through (0.5, horizon) and (foot, 1).
            const double ex = foot - 0.5, ey = 1 - horizon;
            const double distance = std::fabs((u - 0.5) * ey - (v - horizon) * ex) / std::sqrt(ex * ex + ey * ey);
            onLine = onLine || distance < 0.03 * (v - horizon) / (1 - horizon) + 0.006;
        }
        if (onLine) colour = {255, 150, 48, 255};
        // The cube's shadow on the floor.
        const double sx = (u - 0.5) / 0.24, sy = (v - 0.76) / 0.05;
        if (sx * sx + sy * sy < 1) colour = {colour.r * 0.45, colour.g * 0.45, colour.b * 0.45, 255};
    }
    // The cube, seen from above a corner: top, left and right faces meet at (0.5, 0.38).
    const double ox = 0.5, oy = 0.38;
    const double lx = -0.22, ly = -0.125, rx = 0.22, ry = -0.125, dx = 0, dy = 0.25;
    if (inParallelogram(u, v, ox, oy, lx, ly, rx, ry)) return {255, 226, 130, 255};
    if (inParallelogram(u, v, ox, oy, lx, ly, dx, dy)) return {236, 124, 52, 255};
    if (inParallelogram(u, v, ox, oy, rx, ry, dx, dy)) return {150, 58, 40, 255};
    return colour;
}

uint32_t packed(const Rgba& sum, int samples) {
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v < 0 ? 0 : v > 255 ? 255 : v)); };
    const double alpha = sum.a / samples;
    if (alpha <= 0) return 0;
    // sum holds colour times coverage (0..1) and the summed alpha (0..255 per sample); colours
    // are averaged weighted by coverage, so the edge does not darken.
    const double weight = sum.a;
    return byte(sum.r / weight * 255) << 24 | byte(sum.g / weight * 255) << 16 | byte(sum.b / weight * 255) << 8 |
           byte(alpha);
}

std::vector<uint32_t> render(int size) {
    constexpr int grid = 8;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    const double u = (x + (sx + 0.5) / grid) / size;
                    const double v = (y + (sy + 0.5) / grid) / size;
                    const Rgba c = artwork(u, v);
                    const double a = c.a / 255.0;
                    sum = {sum.r + c.r * a, sum.g + c.g * a, sum.b + c.b * a, sum.a + c.a};
                }
            }
            pixels.push_back(packed(sum, grid * grid));
        }
    }
    return pixels;
}

void appendArray(std::string& out, const char* name, int size, const std::vector<uint32_t>& pixels) {
    out += "inline constexpr uint32_t " + std::string(name) + "[" + std::to_string(size) + " * " +
           std::to_string(size) + "] = {\n";
    for (size_t i = 0; i < pixels.size(); ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X,", static_cast<unsigned>(pixels[i]));
        out += (i % 8 == 0) ? "    " : " ";
        out += text;
        if (i % 8 == 7) out += '\n';
    }
    out += "};\n";
}

// Rows of 0xRRGGBBAA pixels as an 8-bit RGBA PNG with no time stamp, so the bytes depend only on
// the pixels.
bool writePng(const std::string& path, int size, const std::vector<uint32_t>& pixels) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(size) * 4);
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y * size + x)];
                for (int c = 0; c < 4; ++c) row[static_cast<size_t>(x * 4 + c)] = static_cast<png_byte>(p >> (24 - 8 * c));
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

bool writeDesktopIcons(const std::string& folder) {
    for (int size : {48, 256}) {
        const std::string path = folder + "/plexara-" + std::to_string(size) + ".png";
        if (!writePng(path, size, render(size))) {
            std::fprintf(stderr, "gen_icon: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gen_icon <header folder> [<icon folder>]\n");
        return 2;
    }
    std::string out =
        "// The program's icon: a 32 x 32 image, one uint32_t per pixel, rows from the top,\n"
        "// each pixel 0xRRGGBBAA (SDL_PIXELFORMAT_RGBA8888). Written by tools/gen_icon.cpp; do not edit.\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace platform {\n\n"
        "inline constexpr int iconSize32 = 32;\n\n";
    appendArray(out, "programIcon32", 32, render(32));
    out += "\n}  // namespace platform\n";
    const std::string path = std::string(argv[1]) + "/program_icon.h";
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (!file || std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "gen_icon: cannot write %s\n", path.c_str());
        return 1;
    }
    return argc == 3 && !writeDesktopIcons(argv[2]) ? 1 : 0;
}
