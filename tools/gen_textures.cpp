// Paints the layer textures of the bundled scene: brick.bmp and tiles.bmp as BMP, wood.jpg,
// crate.jpg and stone.jpg as JPEG. Each is 256 x 256 and tiles seamlessly, since every face of
// the scene shows its layer's whole texture once and neighbouring faces repeat it. Noise comes
// from an integer hash with fixed seeds, so every run writes the same bytes.
//
// Usage: gen_textures <output folder>

#include "bmp_write.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <jpeglib.h>
#include <string>

namespace {

constexpr int size = 256;
constexpr int JPEG_QUALITY = 88;

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// A value in [0, 1) from the hash.
float unitHash(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) >> 8) / 16777216.0f;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a lattice of `cells` cells across the texture, wrapping at its edges.
float valueNoise(float x, float y, int cells, uint32_t seed) {
    const float fx = x * static_cast<float>(cells) / size;
    const float fy = y * static_cast<float>(cells) / size;
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const float tx = smooth(fx - static_cast<float>(ix));
    const float ty = smooth(fy - static_cast<float>(iy));
    auto corner = [&](int cx, int cy) {
        const uint32_t wx = static_cast<uint32_t>(((cx % cells) + cells) % cells);
        const uint32_t wy = static_cast<uint32_t>(((cy % cells) + cells) % cells);
        return unitHash(wx, wy, seed);
    };
    const float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    const float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Octaves of value noise, from `cells` lattice cells upwards; result in [0, 1).
float fractalNoise(float x, float y, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += valueNoise(x, y, cells << octave, seed + static_cast<uint32_t>(octave)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

struct Colour {
    float r, g, b;
};

Colour scale(Colour c, float f) { return {c.r * f, c.g * f, c.b * f}; }
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

int channel(float v) {
    const int i = static_cast<int>(std::lround(v));
    return i < 0 ? 0 : i > 255 ? 255 : i;
}

void put(Picture& picture, int x, int y, Colour c) {
    picture.set(x, y, channel(c.r), channel(c.g), channel(c.b));
}

int wrap(int v) { return ((v % size) + size) % size; }

// Distance in pixels from (x, y) to the nearest edge of the box [x0, x1) x [y0, y1).
float edgeDistance(int x, int y, int x0, int y0, int x1, int y1) {
    const int d = std::min(std::min(x - x0, x1 - 1 - x), std::min(y - y0, y1 - 1 - y));
    return static_cast<float>(d);
}

// Running bond: 8 courses of 32 pixels, bricks 64 pixels long, odd courses shifted by half.
Picture paintBrick() {
    Picture picture(size, size);
    const Colour mortar{168, 160, 146};
    for (int y = 0; y < size; ++y) {
        const int course = y / 32;
        const int shift = (course % 2) * 32;
        for (int x = 0; x < size; ++x) {
            const int sx = wrap(x + shift);
            const int brick = sx / 64;
            const int bx = sx % 64;
            const int by = y % 32;
            const float grain = fractalNoise(static_cast<float>(x), static_cast<float>(y), 32, 3, 11);
            if (bx < 3 || by < 3) {
                put(picture, x, y, scale(mortar, 0.8f + 0.35f * grain));
                continue;
            }
            const uint32_t id = static_cast<uint32_t>(course * 4 + brick);
            const float tone = 0.82f + 0.3f * unitHash(id, 0, 12);
            Colour base = mix(Colour{152, 58, 40}, Colour{118, 62, 48}, unitHash(id, 1, 13));
            base = scale(base, tone * (0.78f + 0.4f * grain));
            // Darker rim where the brick meets the mortar gives it some depth.
            const float rim = std::min(1.0f, edgeDistance(bx, by, 3, 3, 64, 32) / 3.0f);
            base = scale(base, 0.75f + 0.25f * rim);
            const float speck = unitHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 14);
            if (speck > 0.985f) base = scale(base, 0.7f);
            put(picture, x, y, base);
        }
    }
    return picture;
}

// A 4 x 4 checker of glazed floor tiles, 64 pixels each, with grout lines.
Picture paintTiles() {
    Picture picture(size, size);
    const Colour grout{92, 88, 80};
    const Colour light{222, 212, 188};
    const Colour dark{156, 78, 52};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int tx = x / 64;
            const int ty = y / 64;
            const int lx = x % 64;
            const int ly = y % 64;
            const float noise = fractalNoise(static_cast<float>(x), static_cast<float>(y), 16, 4, 21);
            if (lx < 2 || ly < 2 || lx > 61 || ly > 61) {
                put(picture, x, y, scale(grout, 0.85f + 0.3f * noise));
                continue;
            }
            Colour c = ((tx + ty) % 2 == 0) ? light : dark;
            const uint32_t id = static_cast<uint32_t>(ty * 4 + tx);
            c = scale(c, 0.9f + 0.12f * unitHash(id, 0, 22) + 0.12f * (noise - 0.5f));
            // A soft sheen across each tile, brightest towards its upper left.
            const float sheen = 1.0f - static_cast<float>(lx + ly) / 256.0f;
            c = scale(c, 0.94f + 0.1f * sheen);
            const float bevel = std::min(1.0f, edgeDistance(lx, ly, 2, 2, 62, 62) / 2.0f);
            c = scale(c, 0.85f + 0.15f * bevel);
            put(picture, x, y, c);
        }
    }
    return picture;
}

// Grain of planks that run along x: bands bent by noise, a tint per plank.
Colour woodGrain(int x, int y, int plank, uint32_t seed) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Across the planks the noise is stretched, so the bands run long and bend gently; the
    // seam this leaves at the picture's top and bottom falls on a plank joint.
    const float bend = fractalNoise(fx, fy * 0.25f, 2, 2, seed) * 40.0f;
    const float rings = std::sin((fy + bend + static_cast<float>(plank) * 17.0f) * 0.45f);
    const float fibre = fractalNoise(fx, fy * 8.0f, 32, 2, seed + 7);
    const float tint = 0.85f + 0.25f * unitHash(static_cast<uint32_t>(plank), 0, seed + 9);
    const Colour early{176, 124, 74};
    const Colour late{122, 78, 42};
    Colour c = mix(early, late, 0.5f + 0.5f * rings);
    return scale(c, tint * (0.85f + 0.25f * fibre));
}

// Four planks 64 pixels wide, with dark joints between them.
Picture paintWood() {
    Picture picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int plank = y / 64;
            const int ly = y % 64;
            Colour c = woodGrain(x, y, plank, 31);
            if (ly < 2) c = scale(c, 0.35f);
            else if (ly < 4 || ly > 61) c = scale(c, 0.75f);
            put(picture, x, y, c);
        }
    }
    return picture;
}

// The side of a crate: upright boards inside a frame, a diagonal brace and nail heads.
Picture paintCrate() {
    Picture picture(size, size);
    constexpr int frame = 28;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool inFrame = x < frame || y < frame || x >= size - frame || y >= size - frame;
            const bool onBrace = std::abs(x - y) < 20 && !inFrame;
            Colour c;
            if (inFrame || onBrace) {
                // Frame and brace boards run across; darker, older wood.
                c = scale(woodGrain(x, y, inFrame ? 5 : 6, 41), 0.78f);
                const float rim = inFrame
                    ? std::min(1.0f, static_cast<float>(std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y))) / 3.0f)
                    : std::min(1.0f, static_cast<float>(20 - std::abs(x - y)) / 3.0f);
                c = scale(c, 0.6f + 0.4f * rim);
            } else {
                const int board = x / 50;
                c = woodGrain(y, x, board, 43);  // boards stand upright
                if (x % 50 < 2) c = scale(c, 0.4f);
            }
            // Inner edge of the frame casts a little shadow on the boards.
            if (!inFrame && !onBrace) {
                const int inner = std::min(std::min(x - frame, y - frame), std::min(size - frame - 1 - x, size - frame - 1 - y));
                if (inner < 4) c = scale(c, 0.6f + 0.1f * static_cast<float>(inner));
            }
            put(picture, x, y, c);
        }
    }
    // Nail heads at the corners of the frame.
    const int nails[4][2] = {{14, 14}, {241, 14}, {14, 241}, {241, 241}};
    for (const auto& nail : nails) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (dx * dx + dy * dy > 9) continue;
                const float shine = (dx + dy < -1) ? 1.3f : 0.8f;
                put(picture, nail[0] + dx, nail[1] + dy, scale(Colour{70, 70, 74}, shine));
            }
        }
    }
    return picture;
}

// Ashlar: four courses of 64 pixels, blocks of varying length, fixed per course.
Picture paintStone() {
    Picture picture(size, size);
    // Block boundaries per course, as x positions; each course wraps at 256.
    const int joints[4][4] = {{0, 96, 160, 256}, {40, 120, 200, 296}, {16, 112, 176, 272}, {64, 128, 224, 320}};
    const Colour mortarColour{74, 72, 70};
    for (int y = 0; y < size; ++y) {
        const int course = y / 64;
        const int ly = y % 64;
        for (int x = 0; x < size; ++x) {
            // Find the block of this course that holds x, allowing for the wrap.
            int block = 0;
            int left = 0;
            int right = 0;
            for (int b = 0; b < 3; ++b) {
                const int x0 = joints[course][b];
                const int x1 = joints[course][b + 1];
                const int px = (x < x0) ? x + size : x;
                if (px >= x0 && px < x1) {
                    block = b;
                    left = x0;
                    right = x1;
                    const float noise = fractalNoise(static_cast<float>(x), static_cast<float>(y), 8, 5, 51);
                    const float d = edgeDistance(px, ly, left, 0, right, 64);
                    if (d < 2.0f) {
                        put(picture, x, y, scale(mortarColour, 0.8f + 0.4f * noise));
                    } else {
                        const uint32_t id = static_cast<uint32_t>(course * 3 + block);
                        const Colour grey{146, 142, 134};
                        const Colour warm{156, 140, 118};
                        Colour c = mix(grey, warm, unitHash(id, 0, 52));
                        c = scale(c, (0.85f + 0.25f * unitHash(id, 1, 53)) * (0.7f + 0.55f * noise));
                        c = scale(c, 0.72f + 0.28f * std::min(1.0f, (d - 2.0f) / 4.0f));
                        put(picture, x, y, c);
                    }
                    break;
                }
            }
        }
    }
    return picture;
}

bool writeJpeg(const char* path, const Picture& picture) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, JPEG_QUALITY, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&picture.rgb[static_cast<size_t>(info.next_scanline) * picture.width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_textures <output folder>\n");
        return 2;
    }
    const std::string outDir = argv[1];
    struct Output {
        const char* name;
        Picture (*paint)();
        bool jpeg;
    };
    const Output outputs[] = {
        {"brick.bmp", paintBrick, false}, {"tiles.bmp", paintTiles, false}, {"wood.jpg", paintWood, true},
        {"crate.jpg", paintCrate, true},  {"stone.jpg", paintStone, true},
    };
    for (const Output& output : outputs) {
        const std::string path = outDir + "/" + output.name;
        const Picture picture = output.paint();
        const bool ok = output.jpeg ? writeJpeg(path.c_str(), picture) : writeBmp(path.c_str(), picture);
        if (!ok) {
            std::fprintf(stderr, "gen_textures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
