// Lines where an opened model's faces meet at a crease (their planes more than CREASE_DEGREES
// apart, either side up, since files keep no winding order), and along the edges of open
// surfaces, which a face shares with no other: so that walls, floors and ceilings of one colour
// read apart. Made when first asked for, from the faces as stored; drawn under the model's
// placement like the faces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Layer;

constexpr float CREASE_DEGREES = 30.0f;

class CreaseEdges {
public:
    // Finds the lines, from scratch.
    void build(const std::deque<Layer>& layers);
    void clear();
    bool built() const { return isBuilt; }
    size_t lineCount() const { return vertices.size() / 6; }

    // Needs a current GL context: dark lines, drawn a little nearer than the faces they lie
    // on, of the layers shown (as FaceArrays takes shown). Leaves lighting and texturing as
    // it found them, the colour white.
    void draw(const uint8_t* shown, size_t shownCount) const;

private:
    struct LayerRange {
        uint32_t slot;
        size_t firstLine;
        size_t lineCount;
    };
    std::vector<float> vertices;  // two corners a line, layer after layer
    std::vector<LayerRange> ranges;
    bool isBuilt = false;
};
