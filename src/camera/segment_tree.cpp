#include "camera/segment_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "camera/plain_block.h"

namespace {

constexpr size_t GROUP = 4;
// Two segments this close by angle count as equally near; the one nearer along the ray wins
// (lines that meet at a corner, a line drawn twice).
constexpr float SAME_ANGLE = 1e-6f;

// 21 bits of each axis interleaved, so that segments close in space sit close in the order.
uint64_t spread(uint64_t v) {
    v &= 0x1FFFFF;
    v = (v | v << 32) & 0x1F00000000FFFFULL;
    v = (v | v << 16) & 0x1F0000FF0000FFULL;
    v = (v | v << 8) & 0x100F00F00F00F00FULL;
    v = (v | v << 4) & 0x10C30C30C30C30C3ULL;
    v = (v | v << 2) & 0x1249249249249249ULL;
    return v;
}

struct Keyed {
    uint64_t key;
    uint32_t segment;
};

void grow(SegmentTree::Node& node, const float (&point)[3]) {
    for (int k = 0; k < 3; ++k) {
        node.low[k] = std::min(node.low[k], point[k]);
        node.high[k] = std::max(node.high[k], point[k]);
    }
}

void grow(SegmentTree::Node& node, const SegmentTree::Node& box) {
    grow(node, box.low);
    grow(node, box.high);
}

SegmentTree::Node emptyNode() {
    return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The ray in unit lengths, with what the node test needs.
struct UnitRay {
    float origin[3];
    float direction[3];
    float maxDistance;
};

// Where the ray enters the box grown by what the angle allows at the box's far side, or
// INFINITY where it misses it (or the box lies behind the origin or beyond the ray's length):
// no point of a box the ray misses is within the angle.
float entry(const SegmentTree::Node& node, const UnitRay& ray, float angle) {
    float centre[3], radius2 = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = (node.low[k] + node.high[k]) / 2 - ray.origin[k];
        const float half = (node.high[k] - node.low[k]) / 2;
        radius2 += half * half;
    }
    const float far = dot(centre, ray.direction) + std::sqrt(radius2);
    if (far <= 0) return INFINITY;
    const float margin = angle * std::min(far, ray.maxDistance);
    float near = 0, out = ray.maxDistance;
    for (int k = 0; k < 3; ++k) {
        const float low = node.low[k] - margin - ray.origin[k], high = node.high[k] + margin - ray.origin[k];
        const float d = ray.direction[k];
        if (d == 0) {
            if (low > 0 || high < 0) return INFINITY;
            continue;
        }
        float t0 = low / d, t1 = high / d;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        out = std::min(out, t1);
    }
    return near <= out ? near : INFINITY;
}

// The ray's and the segment's nearest points: s along the ray (not behind it), the segment's
// point, and their distance.
void nearestPoints(const UnitRay& ray, const SegmentTree::Segment& segment, float& s, float (&point)[3],
                   float& apart) {
    const float* a = segment.ends[0];
    const float e[3] = {segment.ends[1][0] - a[0], segment.ends[1][1] - a[1], segment.ends[1][2] - a[2]};
    const float r[3] = {ray.origin[0] - a[0], ray.origin[1] - a[1], ray.origin[2] - a[2]};
    const float* d = ray.direction;
    const float b = dot(d, e), c = dot(d, r), ee = dot(e, e), f = dot(e, r);
    const float denominator = ee - b * b;
    float t = 0;
    if (!(denominator > 1e-6f * ee)) {
        // A dot, or a line seen end on: its end nearer the eye (not behind it).
        const float first = -c, second = b - c;
        t = second > 0 && (second < first || first <= 0) ? 1.0f : 0.0f;
        s = std::max(0.0f, t > 0 ? second : first);
    } else {
        s = std::max(0.0f, (b * f - c * ee) / denominator);
        t = (b * s + f) / ee;
    }
    if (t < 0) {
        t = 0;
        s = std::max(0.0f, -c);
    } else if (t > 1) {
        t = 1;
        s = std::max(0.0f, b - c);
    }
    float apart2 = 0;
    for (int k = 0; k < 3; ++k) {
        point[k] = a[k] + t * e[k];
        const float gap = ray.origin[k] + s * d[k] - point[k];
        apart2 += gap * gap;
    }
    apart = std::sqrt(apart2);
}

}  // namespace

bool SegmentTree::add(const float (&ends)[2][3], uint32_t slot, uint32_t index) {
    if (!finite(ends)) return true;
    if (segmentTotal >= UINT32_MAX || !reserve(segments, segmentCapacity, segmentTotal + 1)) return false;
    Segment& segment = segments[segmentTotal++];
    std::memcpy(segment.ends, ends, sizeof segment.ends);
    segment.slot = slot;
    segment.index = index;
    return true;
}

void SegmentTree::clear() {
    std::free(segments);
    std::free(nodes);
    segments = nullptr;
    nodes = nullptr;
    segmentTotal = segmentCapacity = nodeTotal = 0;
    levelCount = 0;
}

bool SegmentTree::build() {
    std::free(nodes);
    nodes = nullptr;
    nodeTotal = 0;
    levelCount = 0;
    if (segmentTotal == 0) return true;
    Node all = emptyNode();
    for (size_t i = 0; i < segmentTotal; ++i)
        for (const auto& end : segments[i].ends) grow(all, end);
    auto* keyed = static_cast<Keyed*>(std::malloc(segmentTotal * sizeof(Keyed)));
    auto* ordered = static_cast<Segment*>(std::malloc(segmentTotal * sizeof(Segment)));
    size_t nodeNeed = 0;
    for (size_t count = segmentTotal; levelCount == 0 || count > 1; ++levelCount) {
        count = (count + GROUP - 1) / GROUP;
        levelStart[levelCount] = nodeNeed;
        nodeNeed += count;
    }
    levelStart[levelCount] = nodeNeed;
    nodes = static_cast<Node*>(std::malloc(nodeNeed * sizeof(Node)));
    if (!keyed || !ordered || !nodes) {
        std::free(keyed);
        std::free(ordered);
        clear();
        return false;
    }
    for (size_t i = 0; i < segmentTotal; ++i) {
        uint64_t key = 0;
        for (int k = 0; k < 3; ++k) {
            const float extent = all.high[k] - all.low[k];
            const float middle = (segments[i].ends[0][k] + segments[i].ends[1][k]) / 2;
            const float part = extent > 0 ? (middle - all.low[k]) / extent : 0;
            key |= spread(static_cast<uint64_t>(std::clamp(part, 0.0f, 1.0f) * 0x1FFFFF)) << k;
        }
        keyed[i] = {key, static_cast<uint32_t>(i)};
    }
    std::sort(keyed, keyed + segmentTotal, [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (size_t i = 0; i < segmentTotal; ++i) ordered[i] = segments[keyed[i].segment];
    std::free(keyed);
    std::free(segments);
    segments = ordered;
    segmentCapacity = segmentTotal;
    nodeTotal = nodeNeed;
    for (size_t i = 0; i < levelStart[1]; ++i) {
        Node& node = nodes[i] = emptyNode();
        for (size_t j = i * GROUP; j < std::min(segmentTotal, (i + 1) * GROUP); ++j)
            for (const auto& end : segments[j].ends) grow(node, end);
    }
    for (int level = 1; level < levelCount; ++level) {
        const size_t below = levelStart[level - 1], belowCount = levelStart[level] - below;
        for (size_t i = 0; i < levelStart[level + 1] - levelStart[level]; ++i) {
            Node& node = nodes[levelStart[level] + i] = emptyNode();
            for (size_t j = i * GROUP; j < std::min(belowCount, (i + 1) * GROUP); ++j) grow(node, nodes[below + j]);
        }
    }
    return true;
}

bool SegmentTree::nearest(const SegmentRay& ray, SegmentHit& hit, const uint8_t* shown, size_t shownCount) const {
    if (nodeTotal == 0) return false;
    const float length = std::sqrt(dot(ray.direction, ray.direction));
    if (!(length > 0) || !std::isfinite(length)) return false;
    UnitRay unit;
    for (int k = 0; k < 3; ++k) {
        unit.origin[k] = ray.origin[k];
        unit.direction[k] = ray.direction[k] / length;
    }
    unit.maxDistance = ray.maxDistance * length;
    float bestAngle = ray.slope, bestAlong = INFINITY;
    bool found = false;
    struct Entry {
        int level;
        size_t index;  // within its level
        float along;   // where the ray enters its grown box
    };
    // Depth first, the nearer child first: what hides the rest is found early, and a near line
    // narrows the angle the rest must be within.
    Entry stack[GROUP * MAX_LEVELS + 1];
    int depth = 0;
    stack[depth++] = {levelCount - 1, 0, 0};
    while (depth > 0) {
        const Entry at = stack[--depth];
        if (entry(nodes[levelStart[at.level] + at.index], unit, bestAngle + SAME_ANGLE) == INFINITY) continue;
        if (at.level > 0) {
            const size_t count = levelStart[at.level] - levelStart[at.level - 1];
            Entry children[GROUP];
            int taken = 0;
            for (size_t j = at.index * GROUP; j < std::min(count, (at.index + 1) * GROUP); ++j) {
                const float along = entry(nodes[levelStart[at.level - 1] + j], unit, bestAngle + SAME_ANGLE);
                if (along == INFINITY) continue;
                // Kept farthest first, so the nearest is taken next.
                int c = taken++;
                for (; c > 0 && children[c - 1].along < along; --c) children[c] = children[c - 1];
                children[c] = {at.level - 1, j, along};
            }
            for (int c = 0; c < taken; ++c) stack[depth++] = children[c];
            continue;
        }
        for (size_t j = at.index * GROUP; j < std::min(segmentTotal, (at.index + 1) * GROUP); ++j) {
            const Segment& segment = segments[j];
            if (shown && segment.slot < shownCount && !shown[segment.slot]) continue;
            float along, point[3], apart;
            nearestPoints(unit, segment, along, point, apart);
            if (!(along > 0) || along > unit.maxDistance) continue;
            const float angle = apart / along;
            const bool nearer = angle < bestAngle - SAME_ANGLE ||
                                (angle <= bestAngle + SAME_ANGLE && (!found || along < bestAlong));
            if (!nearer || angle > ray.slope) continue;
            found = true;
            bestAngle = std::min(bestAngle, angle);
            bestAlong = along;
            std::copy(point, point + 3, hit.point);
            hit.distance = along / length;
            hit.slot = segment.slot;
            hit.index = segment.index;
        }
    }
    return found;
}

size_t SegmentTree::byteSize() const { return segmentCapacity * sizeof(Segment) + nodeTotal * sizeof(Node); }
