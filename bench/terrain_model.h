// A rolling terrain of small quads, as real models are made of: a side × side grid over a
// height field, written as a DXF file of 3DFACEs on one layer (padded group codes, three
// decimals). Shared by the benchmarks that show a model in the viewer.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

inline bool writeTerrain(const std::string& path, long faces) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    static char buffer[1 << 20];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    long side = 1;
    while (side * side < faces) ++side;
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", file);
    for (long i = 0, written = 0; i < side && written < faces; ++i) {
        for (long j = 0; j < side && written < faces; ++j, ++written) {
            std::fputs("  0\n3DFACE\n  8\nterrain\n", file);
            for (int k = 0; k < 4; ++k) {
                double x = static_cast<double>(i + (k == 1 || k == 2)), y = static_cast<double>(j + (k >= 2));
                double z = 20 * std::sin(x / 37) * std::cos(y / 53) + 5 * std::sin(x / 7 + y / 11);
                std::fprintf(file, " 1%d\n%.3f\n 2%d\n%.3f\n 3%d\n%.3f\n", k, x, k, y, k, z);
            }
        }
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && written;
}
