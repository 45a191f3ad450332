/*
 * Sorts a model's segments into one vertex array, grouped by layer, colour and line or dot, and
 * inside each such run by spatial cell. Building counts the segments of each run and cell, turns
 * the counts into start positions, then copies the ends into place. The array ends up in a buffer
 * object or stays in host memory, and release() frees either. Drawing walks the recorded runs and
 * their cell ranges, so both rely on the order laid down while building.
 */
#include "render/line_arrays.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "model/dxf_model.h"

namespace {

// A run's key: its colour, and whether it holds dots.
uint32_t keyOf(const Segment& s) {
    // The ends are compared byte by byte, so 0.0 and -0.0 count as different and make a line. A
    // red dot (255, 0, 0) gets key 0x010000FF.
    const bool dot = std::memcmp(s.ends[0], s.ends[1], sizeof s.ends[0]) == 0;
    return uint32_t(s.rgb[0]) | uint32_t(s.rgb[1]) << 8 | uint32_t(s.rgb[2]) << 16 | uint32_t(dot) << 24;
}

constexpr float DOT_SIZE = 3.0f;

}  // namespace

LineArrays::~LineArrays() { release(); }

// Also build()'s way back to empty: with no runs left, draw() returns at once and never reaches a
// missing array.
void LineArrays::release() {
    if (buffer != 0 && gl.deleteBuffers) gl.deleteBuffers(1, &buffer);
    buffer = 0;
    std::free(host);
    host = nullptr;
    drawn.clear();
    vertexTotal = 0;
    cellBoxes.clear();
    runCells.clear();
    runCellsAt.clear();
}

bool LineArrays::build(const std::deque<Layer>& layers) {
    release();
    gl = findBufferProcedures();
    size_t total = 0;
    for (const Layer& layer : layers) total += layer.segments.size();
    if (total == 0) return true;
    if (total > MAX_SEGMENTS) return false;

    // Runs by layer and colour, in the order of their keys so that a model always draws the same
    // way; a file's segments mostly come in long stretches of one colour, so the last key is
    // tried first.
    std::unordered_map<uint64_t, size_t> runOfKey;
    std::vector<uint64_t> keys;
    // No real key equals this, since keyOf() leaves bits 25 to 31 clear, so the first segment
    // always goes through the map.
    uint64_t lastKey = UINT64_MAX;
    size_t lastRun = 0;
    std::vector<size_t> counts;
    std::vector<uint32_t> runOf;  // each segment's run, in table order
    runOf.reserve(total);
    uint64_t slot = 0;
    for (const Layer& layer : layers) {
        for (const Segment& s : layer.segments) {
            const uint64_t key = slot << 32 | keyOf(s);
            if (key != lastKey) {
                // The new run's number is the count of keys so far; for a key already present
                // emplace changes nothing and yields the earlier number.
                auto [found, added] = runOfKey.emplace(key, keys.size());
                if (added) {
                    keys.push_back(key);
                    counts.push_back(0);
                }
                lastKey = key;
                lastRun = found->second;
            }
            ++counts[lastRun];
            runOf.push_back(static_cast<uint32_t>(lastRun));
        }
        ++slot;
    }
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    // Each segment's cell, by its middle; a run's segments lie cell by cell.
    CellBox all = emptyBox();
    for (const Layer& layer : layers)
        for (const Segment& s : layer.segments)
            for (const float* end : s.ends) growBox(all, end);
    constexpr size_t SEGMENTS_A_CELL = 2048, MOST_RANGES = size_t{1} << 22;
    // At least one segment exists here, so keys is not empty and the division is sound. With
    // 1,000,000 segments and 10 runs the smaller figure is 488, against 419430.
    grid.cover(all.lo, all.hi, std::min(total / SEGMENTS_A_CELL, MOST_RANGES / keys.size()));
    const size_t cells = grid.count();
    cellBoxes.assign(cells, emptyBox());
    std::vector<uint16_t> cellOf;
    cellOf.reserve(total);
    for (const Layer& layer : layers) {
        for (const Segment& s : layer.segments) {
            float middle[3];
            for (int k = 0; k < 3; ++k) middle[k] = (s.ends[0][k] + s.ends[1][k]) * 0.5f;
            const uint32_t cell = grid.cellOf(middle);
            cellOf.push_back(static_cast<uint16_t>(cell));
            // The box takes in both ends, not just the middle, so a long segment reaching out of
            // its cell still counts when visibility is judged.
            for (const float* end : s.ends) growBox(cellBoxes[cell], end);
        }
    }
    // Holds counts at first, then start positions, then moving write positions. A run starting at
    // segment 10 with 3 segments in cell 0 and 2 in cell 1 gets starts 10 and 13, and the
    // following run starts at 15.
    std::vector<size_t> next(keys.size() * cells, 0);  // where a run's next segment in a cell goes
    for (size_t at = 0; at < total; ++at) ++next[runOf[at] * cells + cellOf[at]];
    size_t first = 0;
    for (size_t i : order) {
        const uint64_t key = keys[i];
        drawn.push_back({static_cast<uint32_t>(key >> 32), {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)},
                         (key >> 24) & 1 ? GLenum(GL_POINTS) : GLenum(GL_LINES),
                         static_cast<uint32_t>(2 * first), static_cast<uint32_t>(2 * counts[i])});
        runCellsAt.push_back(runCells.size());
        for (size_t c = 0; c < cells; ++c) {
            size_t& count = next[i * cells + c];
            if (count == 0) continue;
            runCells.push_back({static_cast<uint32_t>(c), static_cast<uint32_t>(2 * first), static_cast<uint32_t>(2 * count)});
            // Saved first because count refers to the table entry, which the next line overwrites
            // with the start position.
            const size_t inCell = count;
            count = first;
            first += inCell;
        }
    }
    // The closing entry lets draw() read r + 1 for the last run too.
    runCellsAt.push_back(runCells.size());

    auto* vertices = static_cast<float*>(std::malloc(total * 6 * sizeof(float)));
    if (!vertices) {
        release();
        return false;
    }
    size_t at = 0;
    for (const Layer& layer : layers)
        for (const Segment& s : layer.segments) {
            // Must visit segments in the same order as the loops that filled runOf and cellOf, as
            // at indexes both.
            std::memcpy(vertices + 6 * next[runOf[at] * cells + cellOf[at]]++, s.ends, sizeof s.ends);
            ++at;
        }
    vertexTotal = 2 * total;
    const size_t bytes = total * 6 * sizeof(float);
    if (gl.buffersAvailable()) {
        gl.genBuffers(1, &buffer);
        gl.bindBuffer(GL_ARRAY_BUFFER, buffer);
        // Clears errors left by earlier calls, so that the check after the upload speaks for the
        // upload alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STATIC_DRAW);
        const bool stored = glGetError() == GL_NO_ERROR;
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        if (stored) {
            std::free(vertices);
            return true;
        }
        // The context could not take it: the host copy is drawn instead.
        gl.deleteBuffers(1, &buffer);
        buffer = 0;
    }
    // Ownership passes to the object; release() frees it.
    host = vertices;
    return true;
}

void LineArrays::draw(const uint8_t* shown, size_t shownCount) const {
    if (drawn.empty()) return;
    const GLboolean lit = glIsEnabled(GL_LIGHTING), textured = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (buffer != 0) gl.bindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With a buffer bound the pointer is an offset into it, so the binding has to come first.
    glVertexPointer(3, GL_FLOAT, 0, buffer != 0 ? nullptr : host);
    glPointSize(DOT_SIZE);
    const std::vector<uint8_t> seen =
        culling ? chooseCells(ViewVolume::current(), cellBoxes, {}, 0) : std::vector<uint8_t>(cellBoxes.size(), 1);
    for (size_t r = 0; r < drawn.size(); ++r) {
        const Run& run = drawn[r];
        if (shown && run.slot < shownCount && shown[run.slot] == 0) continue;
        glColor3ub(run.rgb[0], run.rgb[1], run.rgb[2]);
        // The cells seen, those next to each other in the array joined into one call.
        const CellRange* end = runCells.data() + runCellsAt[r + 1];
        for (const CellRange* c = runCells.data() + runCellsAt[r]; c != end;) {
            if (!seen[c->cell]) {
                ++c;
                continue;
            }
            const uint32_t firstVertex = c->firstVertex;
            uint32_t last = firstVertex + c->vertexCount;
            // Ranges of 6 vertices at 20 and 4 at 26, both seen, become one call for 10 vertices
            // from 20. Cells without segments of this run have no range, so they don't break the
            // joining.
            for (++c; c != end && seen[c->cell] && c->firstVertex == last; ++c) last += c->vertexCount;
            glDrawArrays(run.mode, static_cast<GLint>(firstVertex), static_cast<GLsizei>(last - firstVertex));
        }
    }
    glPointSize(1.0f);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (buffer != 0) gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    if (lit) glEnable(GL_LIGHTING);
    if (textured) glEnable(GL_TEXTURE_2D);
}
