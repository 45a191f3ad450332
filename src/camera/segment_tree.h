// A tree over a model's line segments, for picking a line near a ray: which segment passes
// within a few pixels of the cross, i.e. within an angle of the ray as seen from its origin.
// Built once per load; a query visits a few dozen nodes however many segments there are.
//
// Contract: segments in any single-precision frame the caller chooses, rays in that same frame;
// segments with ends that are not finite are left out at build. Each carries the caller's layer
// slot and its index there, which a hit gives back, and a query skips slots not shown. No GL.
// Shape: the segments sorted along a Morton curve of their middles, then groups of four boxed
// level by level up to one root: no pointers, and a node's children are found by arithmetic.
// Memory: 32 bytes a segment and 24 bytes a node, a third of a node a segment (40 bytes a
// segment in all; bench/bench_segment_tree measures it with the build and pick times).
#pragma once

#include <cstddef>
#include <cstdint>

struct SegmentRay {
    float origin[3];
    float direction[3];  // need not be of unit length
    float maxDistance;   // along the ray, in the direction's lengths: segments beyond are not taken
    float slope;         // how far off the ray a segment may pass, per unit of distance along it
};

struct SegmentHit {
    float distance;  // along the ray to the point nearest the segment, in the direction's lengths
    float point[3];  // the segment's point nearest the ray
    uint32_t slot;
    uint32_t index;
};

class SegmentTree {
public:
    struct Segment {
        float ends[2][3];
        uint32_t slot;
        uint32_t index;
    };
    struct Node {
        float low[3];
        float high[3];
    };

    SegmentTree() = default;
    ~SegmentTree() { clear(); }
    SegmentTree(const SegmentTree&) = delete;
    SegmentTree& operator=(const SegmentTree&) = delete;

    // Collects a segment; false when memory runs out (what came before is kept).
    bool add(const float (&ends)[2][3], uint32_t slot, uint32_t index);
    // Orders the segments into the tree; false when memory runs out (then nothing is kept).
    bool build();
    void clear();

    // Of the shown segments passing within the ray's slope, the one nearest the ray by angle
    // (the nearer along the ray where two are as near). False when none.
    bool nearest(const SegmentRay& ray, SegmentHit& hit, const uint8_t* shown = nullptr,
                 size_t shownCount = 0) const;

    size_t segmentCount() const { return segmentTotal; }
    size_t byteSize() const;

    static constexpr int MAX_LEVELS = 20;  // 4^19 groups of four hold any 32-bit count

private:
    Segment* segments = nullptr;
    size_t segmentTotal = 0;
    size_t segmentCapacity = 0;
    // Level 0 boxes four segments each; level k + 1 boxes four nodes of level k; the last is
    // the root.
    Node* nodes = nullptr;
    size_t nodeTotal = 0;
    size_t levelStart[MAX_LEVELS + 1] = {};
    int levelCount = 0;
};
