// The lines' pick tree on a generated site plan with buildings (in metres): street and plot
// outlines on the ground, and the edges of towers of storeys. Its build time and memory, and the
// time of a pick: one query from an eye above the site towards a random point of it, with the
// slope of four pixels in a 600-pixel-high window at the frame's field of view. Only measures
// and prints.
//
//   build/bench/bench_segment_tree [SEGMENTS, default 1000000]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "camera/segment_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(at * static_cast<double>(values.size() - 1))];
}

double elapsedMs(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Towers of 12 edges a storey (its floor's outline and four posts) on a square grid, then
// ground lines, until `count` segments.
void fillSite(SegmentTree& tree, size_t count, float& side) {
    const auto towers = static_cast<int>(std::ceil(std::sqrt(count / 12.0 / 20.0)));
    side = static_cast<float>(towers) * 40.0f;
    size_t added = 0;
    for (int i = 0; i < towers && added < count; ++i)
        for (int j = 0; j < towers && added < count; ++j)
            for (int storey = 0; storey < 20 && added < count; ++storey) {
                const float x = i * 40.0f, y = j * 40.0f, z = storey * 3.5f;
                const float corners[4][2] = {{x, y}, {x + 24, y}, {x + 24, y + 24}, {x, y + 24}};
                for (int c = 0; c < 4 && added < count; ++c) {
                    const float* a = corners[c];
                    const float* b = corners[(c + 1) % 4];
                    const float edge[2][3] = {{a[0], a[1], z}, {b[0], b[1], z}};
                    const float post[2][3] = {{a[0], a[1], z}, {a[0], a[1], z + 3.5f}};
                    tree.add(edge, 0, static_cast<uint32_t>(added++));
                    if (added < count) tree.add(post, 0, static_cast<uint32_t>(added++));
                    if (added < count) {
                        const float ground[2][3] = {{a[0] - 8, a[1] - 8, 0}, {b[0] - 8, b[1] - 8, 0}};
                        tree.add(ground, 1, static_cast<uint32_t>(added++));
                    }
                }
            }
}

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    std::vector<double> builds;
    SegmentTree tree;
    float side = 0;
    for (int run = 0; run < 3; ++run) {
        tree.clear();
        fillSite(tree, count, side);
        const auto start = Clock::now();
        if (!tree.build()) {
            std::fprintf(stderr, "bench_segment_tree: out of memory\n");
            return 1;
        }
        builds.push_back(elapsedMs(start));
    }
    const double slope = 4 * 2 * std::tan(45.0 / 2 * 3.14159265358979323846 / 180) / 600;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0, side);
    std::vector<double> picks;
    long found = 0;
    constexpr int PICKS = 20000;
    for (int p = 0; p < PICKS; ++p) {
        const float eye[3] = {across(random), across(random), 120};
        const float target[3] = {across(random), across(random), 0};
        SegmentRay ray = {{eye[0], eye[1], eye[2]},
                          {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]},
                          INFINITY, static_cast<float>(slope)};
        SegmentHit hit;
        const auto start = Clock::now();
        found += tree.nearest(ray, hit) ? 1 : 0;
        picks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("segments %zu (a site %.0f m square), tree %.1f MiB (%.1f bytes a segment)\n", tree.segmentCount(),
                static_cast<double>(side), tree.byteSize() / 1048576.0,
                static_cast<double>(tree.byteSize()) / static_cast<double>(tree.segmentCount()));
    std::printf("build ms: median %.1f (runs %.1f %.1f %.1f)\n", percentile(builds, 0.5), builds[0], builds[1],
                builds[2]);
    std::printf("pick us: median %.2f p99 %.2f max %.2f (%ld of %d found a line)\n", percentile(picks, 0.5),
                percentile(picks, 0.99), percentile(picks, 1.0), found, PICKS);
    return 0;
}
