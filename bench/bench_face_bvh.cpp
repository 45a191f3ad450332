// The faces' ray tree on a generated city of towers (floors split into tiles, walls into panels,
// in metres): its build time and memory, and the time of the rays that picking and walking cast.
// A pick is one ray from an eye among the towers towards a random point of the city; a walk
// step is one frame of walking (walkStep: rays ahead at knee and chest height, one down to the
// floor) at 1.4 m/s and 60 frames a second, from 1.7 m over a random floor. Only measures and
// prints.
//
//   build/bench/bench_face_bvh [FACES, default 1000000]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "camera/face_bvh.h"
#include "camera/navigator.h"
#include "camera/world_rays.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float STOREY = 3.5f;    // metres from floor to floor
constexpr float TOWER = 24.0f;    // a tower's side
constexpr float STREET = 16.0f;   // between towers
constexpr float TILE = 2.0f;      // floor tiles and wall panels

struct City {
    int towersPerSide;
    int storeys;
};

long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

// Faces of one storey of one tower: its floor's tiles and its four walls' panels.
long storeyFaces() {
    const long tiles = static_cast<long>(TOWER / TILE);
    const long panelsHigh = static_cast<long>(std::ceil(STOREY / TILE));
    return tiles * tiles + 4 * tiles * panelsHigh;
}

City cityFor(long faces) {
    City city = {1, 1};
    const long perStorey = storeyFaces();
    // Towers of about 30 storeys, as many as make the count.
    city.storeys = 30;
    city.towersPerSide = std::max(1, static_cast<int>(std::lround(std::sqrt(
                                         static_cast<double>(faces) / (perStorey * city.storeys)))));
    city.storeys = std::max(1, static_cast<int>(faces / (perStorey * city.towersPerSide * city.towersPerSide)));
    return city;
}

float towerOrigin(int i) { return i * (TOWER + STREET); }

void addCity(FaceBvh& bvh, const City& city) {
    const int tiles = static_cast<int>(TOWER / TILE);
    const int panelsHigh = static_cast<int>(std::ceil(STOREY / TILE));
    uint32_t index = 0;
    for (int tx = 0; tx < city.towersPerSide; ++tx)
        for (int ty = 0; ty < city.towersPerSide; ++ty)
            for (int s = 0; s < city.storeys; ++s) {
                const float x0 = towerOrigin(tx), y0 = towerOrigin(ty), z0 = s * STOREY;
                for (int i = 0; i < tiles; ++i)
                    for (int j = 0; j < tiles; ++j) {
                        const float x = x0 + i * TILE, y = y0 + j * TILE;
                        const float floor[4][3] = {{x, y, z0}, {x + TILE, y, z0}, {x + TILE, y + TILE, z0}, {x, y + TILE, z0}};
                        bvh.add(floor, static_cast<uint32_t>(s % 8), index++);
                    }
                for (int i = 0; i < tiles; ++i)
                    for (int k = 0; k < panelsHigh; ++k) {
                        const float a = i * TILE, z = z0 + k * TILE, top = std::min(z + TILE, z0 + STOREY);
                        const float walls[4][4][3] = {
                            {{x0 + a, y0, z}, {x0 + a + TILE, y0, z}, {x0 + a + TILE, y0, top}, {x0 + a, y0, top}},
                            {{x0 + a, y0 + TOWER, z}, {x0 + a + TILE, y0 + TOWER, z}, {x0 + a + TILE, y0 + TOWER, top}, {x0 + a, y0 + TOWER, top}},
                            {{x0, y0 + a, z}, {x0, y0 + a + TILE, z}, {x0, y0 + a + TILE, top}, {x0, y0 + a, top}},
                            {{x0 + TOWER, y0 + a, z}, {x0 + TOWER, y0 + a + TILE, z}, {x0 + TOWER, y0 + a + TILE, top}, {x0 + TOWER, y0 + a, top}},
                        };
                        for (const auto& wall : walls) bvh.add(wall, 8, index++);
                    }
            }
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * values.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    const long wanted = argc > 1 ? std::atol(argv[1]) : 1000000;
    const City city = cityFor(wanted);
    const float extent = towerOrigin(city.towersPerSide) - STREET;
    const float height = city.storeys * STOREY;

    std::vector<double> builds;
    long residentBefore = 0, residentAfter = 0;
    size_t faces = 0, nodes = 0, bytes = 0;
    FaceBvh bvh;
    for (int run = 0; run < 3; ++run) {
        bvh.clear();
        residentBefore = residentKiB("VmRSS:");
        addCity(bvh, city);
        const auto start = Clock::now();
        if (!bvh.build()) {
            std::fprintf(stderr, "bench_face_bvh: out of memory\n");
            return 1;
        }
        builds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        residentAfter = residentKiB("VmRSS:");
        faces = bvh.faceCount();
        nodes = bvh.nodeCount();
        bytes = bvh.byteSize();
    }

    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(0, extent), up(0, height), unit(-1, 1);
    std::uniform_int_distribution<int> tower(0, city.towersPerSide - 1), storey(0, city.storeys - 1);
    const int rays = 20000;
    std::vector<double> picks, walks;
    long pickHits = 0, walkHits = 0;
    NavigationScene scene;
    scene.faces = &bvh;
    scene.diagonal = std::sqrt(2.0 * extent * extent + height * height);
    Camera walker;
    for (int r = 0; r < rays; ++r) {
        const float eye[3] = {across(random), across(random), up(random)};
        const float target[3] = {across(random), across(random), up(random)};
        BvhRay ray = {{eye[0], eye[1], eye[2]},
                      {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]}, INFINITY};
        BvhHit hit;
        auto start = Clock::now();
        pickHits += bvh.cast(ray, hit);
        picks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

        // A walker inside a tower, 1.7 m above a floor, stepping a frame's way in some direction.
        // World coordinates: the city's (x, z, -y).
        const float x = towerOrigin(tower(random)) + 1 + across(random) / extent * (TOWER - 2);
        const float y = towerOrigin(tower(random)) + 1 + across(random) / extent * (TOWER - 2);
        const float z = storey(random) * STOREY + 1.7f;
        Vec3 heading = {unit(random), 0, unit(random)};
        normalize(heading);
        walker.position = {x, z, -y};
        const Vec3 move = scaled(heading, 1.4f / 60);
        float fall = 0;
        start = Clock::now();
        walkStep(walker, scene, move, 1.0f / 60, fall);
        walkHits += std::fabs(walker.position.y - z) < 1e-3f;        walks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

    std::printf("faces %zu (%d x %d towers of %d storeys), nodes %zu\n", faces, city.towersPerSide,
                city.towersPerSide, city.storeys, nodes);
    std::printf("build ms: median %.1f (runs %.1f %.1f %.1f)\n", percentile(builds, 0.5), builds[0],
                builds[1], builds[2]);
    std::printf("memory: tree %.1f MiB (%.1f bytes a face); resident growth of the last run %.1f MiB\n",
                bytes / 1048576.0, static_cast<double>(bytes) / faces,
                (residentAfter - residentBefore) / 1024.0);
    std::printf("pick us: median %.2f p99 %.2f max %.2f (%ld of %d hit)\n", percentile(picks, 0.5),
                percentile(picks, 0.99), percentile(picks, 1.0), pickHits, rays);
    std::printf("walk step us: median %.2f p99 %.2f max %.2f (%ld of them on the floor's level)\n",
                percentile(walks, 0.5), percentile(walks, 0.99), percentile(walks, 1.0), walkHits);
    return 0;
}
