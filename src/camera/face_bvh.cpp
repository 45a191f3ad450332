#include "camera/face_bvh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "camera/plain_block.h"

namespace {

constexpr uint32_t LEAF_SIZE = 4;
constexpr int BINS = 12;
// Surface-area splits may peel few faces off at a time (faces spread out exponentially, say);
// below this depth only halves are made, so no path is longer than MAX_DEPTH for any count of
// faces that fits 32 bits, and a query's stack of MAX_DEPTH + 2 entries always suffices.
constexpr uint32_t SAH_DEPTH = 48;
constexpr uint32_t MAX_DEPTH = SAH_DEPTH + 32;

struct Box {
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};

    void grow(const float (&point)[3]) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], point[k]);
            high[k] = std::max(high[k], point[k]);
        }
    }
    void grow(const Box& box) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], box.low[k]);
            high[k] = std::max(high[k], box.high[k]);
        }
    }
    // Half the surface; empty boxes have none.
    float area() const {
        if (low[0] > high[0]) return 0;
        const float x = high[0] - low[0], y = high[1] - low[1], z = high[2] - low[2];
        return x * y + y * z + z * x;
    }
};

struct Range {
    uint32_t node;
    uint32_t begin;
    uint32_t end;
    uint32_t depth;
};

// The build's view of a face: its box and its box's centre, in the order being sorted.
struct Item {
    Box box;
    float centre[3];
    uint32_t face;
};

struct Split {
    int axis = -1;
    float position = 0;  // centres below go left
    float cost = INFINITY;
};

// The best surface-area split of items over bins of their centres' extent along each axis.
Split bestSplit(const Item* items, uint32_t count) {
    Box centres;
    for (uint32_t i = 0; i < count; ++i) centres.grow(items[i].centre);
    Split best;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = centres.low[axis];
        const float extent = centres.high[axis] - low;
        if (!(extent > 0)) continue;
        Box boxes[BINS];
        uint32_t counts[BINS] = {};
        const float scale = BINS / extent;
        for (uint32_t i = 0; i < count; ++i) {
            const int bin = std::min(BINS - 1, static_cast<int>((items[i].centre[axis] - low) * scale));
            boxes[bin].grow(items[i].box);
            ++counts[bin];
        }
        float rightArea[BINS];
        uint32_t rightCount[BINS];
        Box right;
        uint32_t inRight = 0;
        for (int b = BINS - 1; b > 0; --b) {
            right.grow(boxes[b]);
            inRight += counts[b];
            rightArea[b] = right.area();
            rightCount[b] = inRight;
        }
        Box left;
        uint32_t inLeft = 0;
        for (int b = 1; b < BINS; ++b) {
            left.grow(boxes[b - 1]);
            inLeft += counts[b - 1];
            if (inLeft == 0 || rightCount[b] == 0) continue;
            const float cost = left.area() * inLeft + rightArea[b] * rightCount[b];
            if (cost < best.cost) {
                best.axis = axis;
                best.position = low + b / scale;
                best.cost = cost;
            }
        }
    }
    return best;
}

// Halves items at the median centre along the axis their centres spread most.
uint32_t halve(Item* items, uint32_t count) {
    Box centres;
    for (uint32_t i = 0; i < count; ++i) centres.grow(items[i].centre);
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (centres.high[k] - centres.low[k] > centres.high[axis] - centres.low[axis]) axis = k;
    const uint32_t half = count / 2;
    std::nth_element(items, items + half, items + count, [axis](const Item& a, const Item& b) {
        return a.centre[axis] < b.centre[axis];
    });
    return half;
}

// Splits items at the best surface-area split, or in halves where their centres coincide.
uint32_t partition(Item* items, uint32_t count) {
    const Split split = bestSplit(items, count);
    if (split.axis >= 0) {
        Item* middle = std::partition(items, items + count, [&](const Item& item) {
            return item.centre[split.axis] < split.position;
        });
        const auto left = static_cast<uint32_t>(middle - items);
        if (left > 0 && left < count) return left;
    }
    return halve(items, count);
}

bool hitTriangle(const BvhRay& ray, const float* a, const float* b, const float* c, float& t,
                 float (&normal)[3]) {
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float* d = ray.direction;
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                        d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (det == 0 || !std::isfinite(det)) return false;
    const float inverse = 1.0f / det;
    const float s[3] = {ray.origin[0] - a[0], ray.origin[1] - a[1], ray.origin[2] - a[2]};
    const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inverse;
    if (u < 0 || u > 1) return false;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                        s[0] * e1[1] - s[1] * e1[0]};
    const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inverse;
    if (v < 0 || u + v > 1) return false;
    const float distance = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inverse;
    if (!(distance > 0) || distance >= t) return false;
    t = distance;
    normal[0] = e1[1] * e2[2] - e1[2] * e2[1];
    normal[1] = e1[2] * e2[0] - e1[0] * e2[2];
    normal[2] = e1[0] * e2[1] - e1[1] * e2[0];
    return true;
}

// Entry distance of the ray into the box, or INFINITY when it misses it within limit.
float enter(const FaceBvh::Node& node, const float (&origin)[3], const float (&inverse)[3],
            float limit) {
    float near = 0, far = limit;
    for (int k = 0; k < 3; ++k) {
        float t0 = (node.low[k] - origin[k]) * inverse[k];
        float t1 = (node.high[k] - origin[k]) * inverse[k];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    return near <= far ? near : INFINITY;
}

// Grows a plain block to hold at least need elements, doubling; false (block kept) on failure.
}  // namespace

bool FaceBvh::add(const float (&corners)[4][3], uint32_t slot, uint32_t index) {
    if (!finite(corners)) return true;
    if (faceTotal >= MAX_FACES || !reserve(faces, faceCapacity, faceTotal + 1)) return false;
    Face& face = faces[faceTotal++];
    std::memcpy(face.corners, corners, sizeof face.corners);
    face.slot = slot;
    face.index = index;
    return true;
}

void FaceBvh::clear() {
    std::free(faces);
    std::free(nodes);
    faces = nullptr;
    nodes = nullptr;
    faceTotal = faceCapacity = nodeTotal = 0;
}

bool FaceBvh::build(const std::atomic<bool>* stop) {
    std::free(nodes);
    nodes = nullptr;
    nodeTotal = 0;
    if (faceTotal == 0) return true;
    auto* items = static_cast<Item*>(std::malloc(faceTotal * sizeof(Item)));
    size_t nodeCapacity = 0;
    if (!items || !reserve(nodes, nodeCapacity, 2 * (faceTotal / LEAF_SIZE) + 1)) {
        std::free(items);
        clear();
        return false;
    }
    for (uint32_t i = 0; i < faceTotal; ++i) {
        Item& item = items[i];
        item.box = Box();
        for (const auto& corner : faces[i].corners) item.box.grow(corner);
        for (int k = 0; k < 3; ++k) item.centre[k] = (item.box.low[k] + item.box.high[k]) / 2;
        item.face = i;
    }

    Range pending[2 * MAX_DEPTH + 2];
    int waiting = 0;
    nodeTotal = 1;
    pending[waiting++] = {0, 0, static_cast<uint32_t>(faceTotal), 0};
    bool grown = true;
    while (waiting > 0 && grown) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            grown = false;
            break;
        }
        const Range range = pending[--waiting];
        Box box;
        for (uint32_t i = range.begin; i < range.end; ++i) box.grow(items[i].box);
        std::copy(box.low, box.low + 3, nodes[range.node].low);
        std::copy(box.high, box.high + 3, nodes[range.node].high);
        const uint32_t count = range.end - range.begin;
        if (count <= LEAF_SIZE) {
            nodes[range.node].first = range.begin;
            nodes[range.node].count = count;
            continue;
        }
        grown = reserve(nodes, nodeCapacity, nodeTotal + 2);
        if (!grown) break;
        // Past the depth limit only halves are made, so that no path grows longer than the
        // queries' stack.
        const uint32_t left = range.depth < SAH_DEPTH ? partition(&items[range.begin], count)
                                                       : halve(&items[range.begin], count);
        const auto child = static_cast<uint32_t>(nodeTotal);
        nodeTotal += 2;
        nodes[range.node].first = child;
        nodes[range.node].count = 0;
        const uint32_t middle = range.begin + left;
        pending[waiting++] = {child, range.begin, middle, range.depth + 1};
        pending[waiting++] = {child + 1, middle, range.end, range.depth + 1};
    }
    auto* ordered = grown ? static_cast<Face*>(std::malloc(faceTotal * sizeof(Face))) : nullptr;
    if (!ordered) {
        std::free(items);
        clear();
        return false;
    }
    for (size_t i = 0; i < faceTotal; ++i) ordered[i] = faces[items[i].face];
    std::free(items);
    std::free(faces);
    faces = ordered;
    faceCapacity = faceTotal;
    // Giving back the room the estimate left over; where that fails the block stays as it is.
    if (void* fitted = std::realloc(nodes, nodeTotal * sizeof(Node))) nodes = static_cast<Node*>(fitted);
    return true;
}

bool FaceBvh::cast(const BvhRay& ray, BvhHit& hit, const uint8_t* shown, size_t shownCount) const {
    if (nodeTotal == 0) return false;
    float inverse[3];
    for (int k = 0; k < 3; ++k) {
        // A zero component would make 0 * infinity of a box plane the ray lies in.
        const float d = ray.direction[k] == 0 ? 1e-30f : ray.direction[k];
        inverse[k] = 1.0f / d;
    }
    float best = ray.maxDistance;
    bool found = false;
    struct Entry {
        uint32_t node;
        float distance;
    };
    Entry stack[MAX_DEPTH + 2];
    int depth = 0;
    const float rootEntry = enter(nodes[0], ray.origin, inverse, best);
    if (rootEntry == INFINITY) return false;
    stack[depth++] = {0, rootEntry};
    while (depth > 0) {
        const Entry entry = stack[--depth];
        if (entry.distance > best) continue;  // a hit found meanwhile is nearer than all of it
        const Node& node = nodes[entry.node];
        if (node.count > 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Face& face = faces[i];
                if (shown && face.slot < shownCount && !shown[face.slot]) continue;
                float normal[3];
                const bool first = hitTriangle(ray, face.corners[0], face.corners[1],
                                               face.corners[2], best, normal);
                const bool second = hitTriangle(ray, face.corners[0], face.corners[2],
                                                face.corners[3], best, normal);
                if (!first && !second) continue;
                found = true;
                const float length =
                    std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
                for (int k = 0; k < 3; ++k) hit.normal[k] = length > 0 ? normal[k] / length : 0;
                hit.slot = face.slot;
                hit.index = face.index;
            }
            continue;
        }
        // The nearer child goes on top, so that a hit in it cuts the farther one short.
        const Entry left = {node.first, enter(nodes[node.first], ray.origin, inverse, best)};
        const Entry right = {node.first + 1, enter(nodes[node.first + 1], ray.origin, inverse, best)};
        const Entry& nearer = left.distance <= right.distance ? left : right;
        const Entry& farther = left.distance <= right.distance ? right : left;
        if (farther.distance != INFINITY) stack[depth++] = farther;
        if (nearer.distance != INFINITY) stack[depth++] = nearer;
    }
    if (found) hit.distance = best;
    return found;
}

size_t FaceBvh::byteSize() const {
    return faceCapacity * sizeof(Face) + nodeTotal * sizeof(Node);
}
