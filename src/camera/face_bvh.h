// A bounding volume hierarchy over a model's faces, for the rays that walking and picking cast.
// Built once per load; a query touches a few dozen nodes however many faces there are.
//
// Contract: faces are quads (a triangle repeats a corner) in any single-precision frame the
// caller chooses (the viewer uses model coordinates less its origin, so that survey coordinates
// keep their digits); rays come in that same frame. Faces with corners that are not finite are
// left out at build. Each face carries the caller's layer slot and its index in that slot, which
// a hit gives back, and a query skips faces whose slot is not shown. No GL here.
// Memory: 56 bytes a face, and 32 bytes a node, about two nodes for every three faces (leaves of
// up to four faces); bench/bench_face_bvh measures it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct BvhRay {
    float origin[3];
    float direction[3];  // need not be of unit length: distances are in its lengths
    float maxDistance;   // hits farther than this are not taken
};

struct BvhHit {
    float distance;      // along the ray, in the direction's lengths
    float normal[3];     // unit normal of the triangle hit, either side
    uint32_t slot;       // what the face was added with
    uint32_t index;
};

class FaceBvh {
public:
    struct Face {
        float corners[4][3];
        uint32_t slot;
        uint32_t index;
    };

    FaceBvh() = default;
    ~FaceBvh() { clear(); }
    FaceBvh(const FaceBvh&) = delete;
    FaceBvh& operator=(const FaceBvh&) = delete;

    // Collects a face; false when memory runs out (what came before is kept).
    bool add(const float (&corners)[4][3], uint32_t slot, uint32_t index);
    // Orders the faces added into the tree; false when memory runs out or `stop` is set
    // meanwhile (then nothing is kept).
    bool build(const std::atomic<bool>* stop = nullptr);
    void clear();

    // The nearest face the ray meets within its length whose slot is shown (shown[slot] != 0;
    // slots beyond shownCount count as shown; a null shown shows all). False when none.
    bool cast(const BvhRay& ray, BvhHit& hit, const uint8_t* shown = nullptr,
              size_t shownCount = 0) const;

    size_t faceCount() const { return faceTotal; }
    size_t nodeCount() const { return nodeTotal; }
    size_t byteSize() const;  // faces and nodes as held

    static constexpr size_t MAX_FACES = UINT32_MAX / 2;  // node and face numbers stay 32-bit

    struct Node {
        float low[3];
        float high[3];
        uint32_t first;  // a leaf's first face, or an inner node's first child (its pair follow)
        uint32_t count;  // faces in a leaf; 0 for an inner node
    };

private:
    // Plain blocks, grown by doubling: a failed growth is a result, not an exception.
    Face* faces = nullptr;
    size_t faceTotal = 0;
    size_t faceCapacity = 0;
    Node* nodes = nullptr;
    size_t nodeTotal = 0;
};
