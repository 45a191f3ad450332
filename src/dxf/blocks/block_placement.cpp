// Placing is a walk of the insert graph with an explicit stack, so that no nesting depth can
// overflow the call stack. A first walk counts the faces each block places (saturating), which
// finds the inserts that would contain themselves and lets the second walk skip empty copies and
// refuse an insert before it places anything.
#include "dxf/blocks/block_placement.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

// One more than the limit, so a count that has stopped here still compares as beyond any limit in
// force. Two such counts add up without coming near the range of int64_t.
constexpr int64_t SATURATED = PLACED_FACE_LIMIT + 1;
constexpr size_t NAMES_IN_A_NOTE = 5;

int64_t saturatingAdd(int64_t a, int64_t b) { return std::min(a + b, SATURATED); }  // both <= SATURATED

int64_t saturatingProduct(int64_t a, int64_t b) {
    // The zero test also keeps the next line from dividing by zero. That division finds an
    // overflow before it can happen: for 3000000 copies of 4 faces, SATURATED / 4 is 2097152, so
    // the product is cut off unmultiplied.
    if (a == 0 || b == 0) return 0;
    if (a > SATURATED / b) return SATURATED;
    return std::min(a * b, SATURATED);
}

// A count of zero or less becomes 1, so an insert has at least one copy and placeRoot can divide
// by its columns.
int32_t arrayCount(int32_t count) { return std::clamp(count, 1, ARRAY_LIMIT); }

int64_t copiesOf(const InsertEntity& insert) {
    return int64_t(arrayCount(insert.placement.columns)) * arrayCount(insert.placement.rows);
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Seven names give the first five, quoted and separated by commas, then "and 2 more".
std::string nameList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size() && i < NAMES_IN_A_NOTE; ++i) list += (i ? ", " : "") + quoted(names[i]);
    if (names.size() > NAMES_IN_A_NOTE) list += " and " + std::to_string(names.size() - NAMES_IN_A_NOTE) + " more";
    return list;
}

// Where a copy of a block lands: its transform, and what its layer-0 and BYBLOCK contents take.
struct Context {
    Transform transform;
    // Worked out once for a copy, then read for each of its faces.
    bool mirrored;
    uint32_t layer;
    Rgb colour;
    uint32_t path = 0;  // the insert chain that placed it, in the model's insertPaths
};


class Placer {
public:
    Placer(BlockTable& blocks, FaceStore& store, ModelReport& report, int64_t faceLimit)
        : blocks(blocks), store(store), report(report), faceLimit(faceLimit),
          facesOf(static_cast<size_t>(blocks.count()), 0),
          state(static_cast<size_t>(blocks.count()), State::unseen) {}

    void place(std::vector<InsertEntity>& modelInserts);

private:
    // A block is open while it is on the path measure is walking, and measured once its facesOf
    // entry is final. Those still unseen after the first walk are the ones reportUnplaced counts.
    enum class State : uint8_t { unseen, open, measured };

    void lookUp(InsertEntity& insert);
    void measure(int root);
    void refuseCycle(const Block& holder, InsertEntity& insert);
    void placeRoot(const InsertEntity& insert, const Context& modelSpace);
    Context copyContext(const InsertEntity& insert, const Context& outer, int32_t column, int32_t row);
    bool placeFaces(const Block& block, const Context& context);
    void refuseBeyondLimit(const InsertEntity& insert, int64_t faces);
    void noteUndefined();
    void reportUnplaced();

    BlockTable& blocks;
    FaceStore& store;
    ModelReport& report;
    int64_t faceLimit;
    std::vector<int64_t> facesOf;  // faces a copy of each block places, saturating
    std::vector<State> state;
    std::map<std::string, int64_t> undefined;  // inserts of undefined blocks, by name
    // What the accepted model-space inserts were counted to place, never more than faceLimit.
    int64_t placed = 0;
    size_t cycles = 0;       // inserts refused as containing themselves
    size_t beyondLimit = 0;  // model-space inserts refused as placing too many faces
};

// Runs once for each model-space insert and once for each insert held by a block the walk reaches.
// The undefined tally therefore counts inserts as the file holds them, not the copies an array or
// a repeated block would draw.
void Placer::lookUp(InsertEntity& insert) {
    insert.block = blocks.find(insert.blockName);
    if (insert.block == NO_BLOCK) ++undefined[insert.blockName];
}

// The first few refusals are named; a file of thousands gets one more line for the rest.
void Placer::refuseCycle(const Block& holder, InsertEntity& insert) {
    // The mark stays on the insert in the block table. Both the sum in measure and the walk in
    // placeRoot skip marked inserts, and that is what makes the second walk end.
    insert.refused = true;
    ++report.skipped["INSERT of a block containing it"];
    // Counted before the test, so that place can tell how many went unnamed: eight refusals give
    // five notes and a line for 3 more.
    if (++cycles > NAMES_IN_A_NOTE) return;
    const std::string& inserted = blocks[insert.block].name;
    // Compared by address, not by name, because two blocks of the table may bear the same name.
    if (&holder == &blocks[insert.block])
        report.notes.push_back("block " + quoted(holder.name) + " inserts itself; that insert is not drawn");
    else
        report.notes.push_back("block " + quoted(holder.name) + " inserts " + quoted(inserted) +
                               ", which contains it; that insert is not drawn");
}

// Depth first from a block, each block once: an insert of a block still open on the walk would
// contain itself.
void Placer::measure(int root) {
    if (state[static_cast<size_t>(root)] != State::unseen) return;
    struct Step {
        int block;
        size_t next;
    };
    std::vector<Step> path = {{root, 0}};
    state[static_cast<size_t>(root)] = State::open;
    while (!path.empty()) {
        int current = path.back().block;
        Block& block = blocks[current];
        if (path.back().next < block.inserts.size()) {
            // The index moves on before anything is pushed, so the walk resumes at the following
            // insert when the nested block is done. The references to block and insert point into
            // the table, not into path, and so outlive a reallocation of path.
            InsertEntity& insert = block.inserts[path.back().next++];
            lookUp(insert);
            if (insert.block == NO_BLOCK) continue;
            State& inserted = state[static_cast<size_t>(insert.block)];
            // If A inserts B and B inserts A, a walk from A opens A, then B, and refuses the
            // insert of A held by B. Had the walk entered at B, the insert held by A would be
            // refused instead.
            if (inserted == State::open) {
                refuseCycle(block, insert);
            } else if (inserted == State::unseen) {
                inserted = State::open;
                path.push_back({insert.block, 0});
            }
            continue;
        }
        // Segments and glyphs count with the faces against the limit of what inserts may place.
        int64_t faces = std::min(static_cast<int64_t>(block.faces.size() + block.segments.size()) + block.glyphCount, SATURATED);
        // Every block added here is already measured, since its step was popped before this one
        // ran out of inserts. A block with 10 faces of its own and a 3 by 2 array of a block of 4
        // counts 10 + 6 * 4 = 34.
        for (const InsertEntity& insert : block.inserts)
            if (insert.block != NO_BLOCK && !insert.refused)
                faces = saturatingAdd(faces, saturatingProduct(copiesOf(insert), facesOf[static_cast<size_t>(insert.block)]));
        facesOf[static_cast<size_t>(current)] = faces;
        state[static_cast<size_t>(current)] = State::measured;
        path.pop_back();
    }
}

Context Placer::copyContext(const InsertEntity& insert, const Context& outer, int32_t column, int32_t row) {
    Context context;
    // The insert's own transform takes block coordinates to those of its holder, and the outer one
    // takes them on to the model.
    context.transform = compose(outer.transform, insertTransform(insert.placement, column, row));
    // Taken from the composed transform, so a mirrored insert inside a mirrored copy cancels out
    // and its faces are left as they are.
    context.mirrored = mirrors(context.transform);
    // The layer has to be settled before the colour, because the next line looks up the colour of
    // the resolved layer.
    context.layer = insert.layer == FaceStore::LAYER_ZERO ? outer.layer : insert.layer;
    context.colour = resolveColour(insert.colour, store.layerColour(context.layer), outer.colour, DEFAULT_RGB);
    context.path = store.insertPath(outer.path, &insert, insert.handle, insert.hasHandle, insert.blockName);
    return context;
}

// A mirrored copy is turned round, so that its faces keep facing outwards: corners 1, 4, 3, 2
// (1, 3, 2 for a triangle), with the edge flags following their edges.
void turnRound(Face& face, uint8_t& hidden) {
    auto* v = face.vertices;
    // A triangle repeats its third corner as the fourth.
    bool triangle = v[3][0] == v[2][0] && v[3][1] == v[2][1] && v[3][2] == v[2][2];
    uint8_t bit[4];
    // Bit i belongs to the edge from corner i to the next one, and bit 3 to the edge back to the
    // first. They are unpacked first because hidden is rewritten from them.
    for (int i = 0; i < 4; ++i) bit[i] = (hidden >> i) & 1;
    float keep[3];
    std::copy(v[1], v[1] + 3, keep);
    if (triangle) {
        std::copy(v[2], v[2] + 3, v[1]);
        std::copy(keep, keep + 3, v[2]);
        // The old second corner fills both last places, so the turned triangle still repeats its
        // third corner.
        std::copy(keep, keep + 3, v[3]);
        // The edge between the repeated corners keeps its bit 2. With the first two edges hidden,
        // 3 becomes 2 + 8 = 10 here, while the four-cornered case below gives 4 + 8 = 12.
        hidden = static_cast<uint8_t>(bit[3] | bit[1] << 1 | bit[2] << 2 | bit[0] << 3);
    } else {
        std::copy(v[3], v[3] + 3, v[1]);
        std::copy(keep, keep + 3, v[3]);
        hidden = static_cast<uint8_t>(bit[3] | bit[2] << 1 | bit[1] << 2 | bit[0] << 3);
    }
}

// Stores what the block holds itself, for one copy; its nested inserts are left to placeRoot.
// False means that the store took no more, and the whole walk then stops.
bool Placer::placeFaces(const Block& block, const Context& context) {
    for (const BlockFace& source : block.faces) {
        uint32_t layer = source.layer == FaceStore::LAYER_ZERO ? context.layer : source.layer;
        Rgb rgb = resolveColour(source.colour, store.layerColour(layer), context.colour, DEFAULT_RGB);
        Face face;
        for (int k = 0; k < 4; ++k) {
            double in[3] = {source.corners[k][0], source.corners[k][1], source.corners[k][2]};
            double out[3];
            applyTransform(context.transform, in, out);
            store.place(out, face.vertices[k]);
        }
        // A local copy, since turnRound changes it and the block's own flags must serve the next
        // copy.
        uint8_t hidden = source.hiddenEdges;
        if (context.mirrored) turnRound(face, hidden);
        if (!store.add(store.slotOf(layer), face, hidden, rgb, source.source, true,
                       store.placedRecord(source.record, context.path)))
            return false;
    }
    for (const BlockSegment& source : block.segments) {
        uint32_t layer = source.layer == FaceStore::LAYER_ZERO ? context.layer : source.layer;
        Rgb rgb = resolveColour(source.colour, store.layerColour(layer), context.colour, DEFAULT_RGB);
        Segment segment;
        for (int k = 0; k < 2; ++k) {
            double in[3] = {source.ends[k][0], source.ends[k][1], source.ends[k][2]};
            double out[3];
            applyTransform(context.transform, in, out);
            store.place(out, segment.ends[k]);
        }
        std::copy(rgb.value, rgb.value + 3, segment.rgb);
        if (!store.addSegment(store.slotOf(layer), segment, source.source, true, true,
                              store.placedRecord(source.record, context.path)))
            return false;
    }
    for (const BlockText& source : block.texts) {
        uint32_t layer = source.layer == FaceStore::LAYER_ZERO ? context.layer : source.layer;
        Rgb rgb = resolveColour(source.colour, store.layerColour(layer), context.colour, DEFAULT_RGB);
        // Text gets the whole transform instead of placed corners. No result is tested here, so a
        // failure shows in the closing failed() test.
        store.addText(layer, rgb, context.colour, source.text, context.transform,
                      store.placedRecord(source.record, context.path));
    }
    return !store.failed();
}

// One model-space insert, every copy of its array and everything nested in it.
void Placer::placeRoot(const InsertEntity& root, const Context& modelSpace) {
    struct Step {
        const std::vector<InsertEntity>* inserts;  // the inserts of the copy being walked
        Context context;                           // that copy's
        size_t next;                               // the insert being placed
        int64_t copy;                              // and its next copy
    };
    // Wrapping the root in a list of one lets it go through the same loop as the nested inserts,
    // its array included.
    std::vector<InsertEntity> rootList = {root};
    std::vector<Step> path = {{&rootList, modelSpace, 0, 0}};
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.inserts->size()) {
            path.pop_back();
            continue;
        }
        const InsertEntity& insert = (*step.inserts)[step.next];
        // Either there is nothing to draw or the array is finished; the next insert then starts
        // again at copy 0.
        if (insert.block == NO_BLOCK || insert.refused || facesOf[static_cast<size_t>(insert.block)] == 0 ||
            step.copy == copiesOf(insert)) {
            ++step.next;
            step.copy = 0;
            continue;
        }
        auto columns = arrayCount(insert.placement.columns);
        // Copies run row by row: with 3 columns, copy 4 is column 1 of row 1.
        auto column = static_cast<int32_t>(step.copy % columns), row = static_cast<int32_t>(step.copy / columns);
        // Advanced before the push below, which may move the steps in memory.
        ++step.copy;
        Context context = copyContext(insert, step.context, column, row);
        const Block& block = blocks[insert.block];
        if (!placeFaces(block, context)) return;
        path.push_back({&block.inserts, context, 0, 0});  // step is not used past this point
    }
}

// A saturated count is only a lower bound, so the note then says "more than" the limit instead of
// giving a figure.
void Placer::refuseBeyondLimit(const InsertEntity& insert, int64_t faces) {
    ++report.skipped["INSERT beyond the face limit"];
    if (++beyondLimit > NAMES_IN_A_NOTE) return;
    std::string limit = std::to_string(faceLimit);
    report.notes.push_back("an INSERT of block " + quoted(insert.blockName) + " would place " +
                           (faces >= SATURATED ? "more than " + std::to_string(PLACED_FACE_LIMIT) : std::to_string(faces)) + " faces, beyond the " +
                           limit + " that inserts may place in all; it is not shown");
}

void Placer::noteUndefined() {
    if (undefined.empty()) return;
    int64_t inserts = 0;
    std::vector<std::string> names;
    // The map yields the names sorted, and spelled as the inserts spell them, so two spellings
    // that differ in case are listed apart.
    for (const auto& [name, count] : undefined) {
        inserts += count;
        names.push_back(name);
    }
    report.skipped["INSERT of an undefined block"] += inserts;
    if (names.size() == 1)
        report.notes.push_back(std::to_string(inserts) + " INSERT of block " + quoted(names[0]) +
                               " not shown (the file does not define it)");
    else
        report.notes.push_back(std::to_string(inserts) + " INSERT of blocks the file does not define not shown (" +
                               nameList(names) + ")");
}

void Placer::reportUnplaced() {
    int64_t faces = 0, lines = 0;
    std::vector<std::string> names;
    for (int b = 0; b < blocks.count(); ++b) {
        // Blocks reached only through an insert refused for the limit were measured, so they are
        // not counted here. Blocks holding nothing but texts or inserts are passed over too.
        if (state[static_cast<size_t>(b)] != State::unseen || (blocks[b].faces.empty() && blocks[b].segments.empty()))
            continue;
        faces += static_cast<int64_t>(blocks[b].faces.size());
        lines += static_cast<int64_t>(blocks[b].segments.size());
        names.push_back(blocks[b].name.empty() ? "(entities outside any block)" : blocks[b].name);
    }
    if (faces == 0 && lines == 0) return;
    if (faces > 0) report.skipped[UNPLACED_FACES] += faces;
    if (lines > 0) report.skipped[UNPLACED_LINES] += lines;
    const std::string what = faces == 0   ? std::to_string(lines) + " lines"
                             : lines == 0 ? std::to_string(faces) + " faces"
                                          : std::to_string(faces) + " faces and " + std::to_string(lines) + " lines";
    report.notes.push_back(what + " in blocks that no model-space insert places are not shown (" + nameList(names) + ")");
}

void Placer::place(std::vector<InsertEntity>& modelInserts) {
    // This loop must finish before the notes on cycles and undefined blocks, whose tallies it
    // completes, and it sets the block and face counts the placing loop reads.
    for (InsertEntity& insert : modelInserts) {
        lookUp(insert);
        if (insert.block != NO_BLOCK) measure(insert.block);
    }
    if (cycles > NAMES_IN_A_NOTE)
        report.notes.push_back(std::to_string(cycles - NAMES_IN_A_NOTE) +
                               " more INSERT of blocks containing them not shown");
    noteUndefined();
    // The outermost context: contents that inherit through every insert end up on layer 0 with the
    // default colour.
    Context modelSpace = {identityTransform(), false, FaceStore::LAYER_ZERO, DEFAULT_RGB, 0};
    for (const InsertEntity& insert : modelInserts) {
        if (insert.block == NO_BLOCK || store.failed()) continue;
        int64_t faces = saturatingProduct(copiesOf(insert), facesOf[static_cast<size_t>(insert.block)]);
        // With a limit of 1000 and 900 placed, an insert of 150 is refused whole, yet a later one
        // of 60 still fits and brings the total to 960.
        if (faces > faceLimit - placed) {
            refuseBeyondLimit(insert, faces);
            continue;
        }
        placed += faces;
        placeRoot(insert, modelSpace);
    }
    if (beyondLimit > NAMES_IN_A_NOTE)
        report.notes.push_back(std::to_string(beyondLimit - NAMES_IN_A_NOTE) + " more INSERT beyond the face limit not shown");
    reportUnplaced();
}

}  // namespace

void placeInserts(BlockTable& blocks, std::vector<InsertEntity>& modelInserts, FaceStore& store,
                  ModelReport& report, int64_t faceLimit) {
    // A caller may ask for less than the reader's own limit, never for more.
    const bool lower = faceLimit > 0 && faceLimit < PLACED_FACE_LIMIT;
    // Zero or a negative faceLimit also falls back to PLACED_FACE_LIMIT.
    Placer placer(blocks, store, report, lower ? faceLimit : PLACED_FACE_LIMIT);
    placer.place(modelInserts);
}
