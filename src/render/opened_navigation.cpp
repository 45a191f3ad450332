// An opened model's navigation: the keys that switch the camera's mode, let the pointer go,
// show the standard views, frame the model and switch its up axis; the rays' view of the model.
#include <GL/gl.h>

#include <string>

#include "camera/camera.h"
#include "camera/model_units.h"
#include "model/dxf_model.h"
#include "render/viewer.h"
#include "state/keys.h"

namespace {

// Turns key presses over an opened model into changes of camera mode, pose and up axis, and fills
// the trees that rays are cast against. A call of navigate takes the keys first, then gives the
// navigator the camera and a scene from sceneFor. The trees are filled on rayTreeBuilder's thread,
// or on the caller's when that thread cannot take the work. A failed fill is reported through
// rayTreeLacked and pickTreesLacked, which the next navigate turns into messages.
constexpr float KEY_NOTE_SECONDS = 3.0f;


// Walking falls under default, which closes the circle: fly, orbit, walk, fly.
NavigationMode nextMode(NavigationMode mode) {
    switch (mode) {
    case NavigationMode::fly: return NavigationMode::orbit;
    case NavigationMode::orbit: return NavigationMode::walk;
    default: return NavigationMode::fly;
    }
}

struct ViewKey {
    int key;
    StandardView view;
};
constexpr ViewKey VIEW_KEYS[] = {{KEY_T, StandardView::top}, {KEY_F, StandardView::front},
                                 {KEY_G, StandardView::side}, {KEY_O, StandardView::isometric}};

}  // namespace

ModelFrame Viewer::modelFrame() const {
    ModelFrame frame;
    std::copy(origin, origin + 3, frame.origin);
    frame.up = upAxis;
    return frame;
}

// Asking as if for walking makes sceneFor wait for the builder, so picking, which reads the line
// and text trees too, finds them finished.
NavigationScene Viewer::navigationScene() const { return sceneFor(NavigationMode::walk); }

NavigationScene Viewer::sceneFor(NavigationMode mode) const {
    NavigationScene scene;
    // Flying goes without faces while the builder is still at work, rather than stall the frame;
    // the other modes need them and wait below.
    scene.faces = mode != NavigationMode::fly || rayTreeBuilder.idle() ? &rayTree : nullptr;
    if (mode != NavigationMode::fly) rayTreeBuilder.wait();
    scene.frame = modelFrame();
    // Borrowed from the model's own vector: the scene must not outlive a change of its size or of
    // the model.
    scene.shown = model->layerShown.data();
    scene.shownCount = model->layerShown.size();
    scene.centre = {static_cast<float>(modelBox.centre[0]), static_cast<float>(modelBox.centre[1]),
                    static_cast<float>(modelBox.centre[2])};
    scene.diagonal = diagonalOf(modelBox);
    scene.unitsPerMetre = metre;
    scene.viewportWidth = viewportWidth;
    scene.viewportHeight = viewportHeight;
    return scene;
}

// How far the drawing origin lies from the one the faces are stored against. With the report's
// origin at 1000 and a box centre of 50, origin is 1050 and the shift 50, so a stored vertex at 60
// becomes 10 in the trees.
void Viewer::storedOrigin(double (&shift)[3]) const {
    for (int k = 0; k < 3; ++k) shift[k] = origin[k] - model->report.origin[k];
}

void Viewer::buildRayTree() {
    // The running job reads rayTreeShift and writes the trees, so it has to end before either is
    // touched here.
    rayTreeBuilder.wait();
    pickMarked = distanceShown = false;  // they marked the model that was
    storedOrigin(rayTreeShift);
    // Without a thread to take it, the work is done here and the call returns only when the trees
    // are filled.
    if (!rayTreeBuilder.start() || !rayTreeBuilder.give(fillRayTree, this)) fillRayTree(this);
}

// On the builder's thread: reads the model's faces, lines and texts, writes only the trees and
// the flags.
void Viewer::fillRayTree(void* self) {
    Viewer& viewer = *static_cast<Viewer*>(self);
    FaceBvh& tree = viewer.rayTree;
    const double* shift = viewer.rayTreeShift;
    tree.clear();
    bool complete = true;
    for (size_t slot = 0; slot < viewer.model->layers.size() && complete && !viewer.rayTreeStop; ++slot) {
        const Layer& layer = viewer.model->layers[slot];
        for (int32_t i = 0; i < layer.faceCount && complete && !viewer.rayTreeStop; ++i) {
            float local[4][3];
            // Subtracted in double and only then narrowed to float, so the rounding falls on the
            // small difference.
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k)
                    local[c][k] = static_cast<float>(layer.facesBegin[i].vertices[c][k] - shift[k]);
            // The slot and index come back with a hit; pickedFace uses them to find the layer,
            // colour and record of the face.
            complete = tree.add(local, static_cast<uint32_t>(slot), static_cast<uint32_t>(i));
        }
    }
    if (!complete || viewer.rayTreeStop || !tree.build(&viewer.rayTreeStop)) {
        // A partly filled tree would let rays pass through the faces it misses, so it is emptied.
        // Lack of memory still goes on to the pick trees: lines and texts may fit where the faces
        // did not.
        tree.clear();
        if (viewer.rayTreeStop) return;  // the model went: its trees are of no more use
        viewer.rayTreeLacked = true;
    }
    viewer.fillPickTrees(shift);
}

// On the builder's thread too, after the faces' tree.
void Viewer::fillPickTrees(const double* shift) {
    lineTree.clear();
    textTree.clear();
    bool complete = true;
    for (size_t slot = 0; slot < model->layers.size() && complete; ++slot) {
        const std::vector<Segment>& segments = model->layers[slot].segments;
        for (size_t i = 0; i < segments.size() && complete; ++i) {
            float local[2][3];
            for (int e = 0; e < 2; ++e)
                for (int k = 0; k < 3; ++k) local[e][k] = static_cast<float>(segments[i].ends[e][k] - shift[k]);
            complete = lineTree.add(local, static_cast<uint32_t>(slot), static_cast<uint32_t>(i));
        }
    }
    const ModelTexts& texts = model->texts;
    for (size_t t = 0; t < texts.texts.size() && complete; ++t) {
        const ModelText& text = texts.texts[t];
        for (size_t g = text.firstGlyph; g < text.firstGlyph + text.glyphCount && g < texts.glyphs.size() && complete; ++g) {
            float local[4][3];
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k) local[c][k] = static_cast<float>(texts.glyphs[g].corners[c][k] - shift[k]);
            // Each glyph's quadrilateral is filed under its text's index, not its own. Text 5 with
            // glyphs 20 to 22 adds three entries, all with index 5, so a hit on any letter names
            // the whole text.
            complete = textTree.add(local, static_cast<uint32_t>(text.slot), static_cast<uint32_t>(t));
        }
    }
    // The two trees stand or fall together: if one cannot be built, both are emptied and one flag
    // speaks for them.
    if (!complete || !lineTree.build() || !textTree.build()) {
        lineTree.clear();
        textTree.clear();
        pickTreesLacked = true;
    }
}

void Viewer::showView(StandardView view) {
    // A view from outside is flown to, not walked.
    if (navigator.mode == NavigationMode::walk) navigator.setMode(NavigationMode::fly, *camera, navigationScene());
    camera->setPose(standardPose(modelBox, aspect(), view));
    messages.show(std::string("View: ") + standardViewName(view), KEY_NOTE_SECONDS, "view");
}

void Viewer::frameWhole() {
    // Worked out before the mode may change, so the fit keeps the direction and up the camera had
    // when the key was pressed.
    const CameraPose pose = fittedPose(modelBox, aspect(), camera->direction, camera->up);
    if (navigator.mode == NavigationMode::walk) navigator.setMode(NavigationMode::fly, *camera, navigationScene());
    camera->setPose(pose);
    messages.show("View: the whole model", KEY_NOTE_SECONDS, "view");
}

// The axis changes before frameModel, which derives the box, origin and home pose from it. The ray
// trees are kept: they hold the model's own axes, and the new up axis reaches the rays through the
// scene's frame.
void Viewer::switchUpAxis() {
    upAxis = upAxis == UpAxis::z ? UpAxis::y : UpAxis::z;
    frameModel();
    navigator.setMode(navigator.mode, *camera, navigationScene());
    messages.show(upAxis == UpAxis::z ? "Up axis: Z" : "Up axis: Y (a model from a Y-up program)",
                  KEY_NOTE_SECONDS, "view");
}

void Viewer::navigate(int notches) {
    // The builder's thread sets these flags; exchange reads and clears in one step, so each
    // failure is told once.
    if (rayTreeLacked.exchange(false)) messages.show("Not enough memory to walk or pick in this model", 10.0f);
    if (pickTreesLacked.exchange(false)) messages.show("Not enough memory to pick lines and texts in this model", 10.0f);
    takeLayerPanelKeys();
    if (takeKeyPress(KEY_M)) {
        navigator.setMode(nextMode(navigator.mode), *camera, navigationScene());
        messages.show(std::string("Mode: ") + navigationModeName(navigator.mode), KEY_NOTE_SECONDS, "mode");
    }
    if (takeKeyPress(VK_SPACE)) {
        navigator.togglePointer();
        messages.show(navigator.pointerLetGo ? "Pointer let go (Space takes it back)" : "Pointer taken back",
                      KEY_NOTE_SECONDS, "pointer");
    }
    if (takeKeyPress(KEY_Y)) switchUpAxis();
    if (takeKeyPress(KEY_V)) announceModel();  // the notes again
    for (const ViewKey& view : VIEW_KEYS)
        if (takeKeyPress(view.key)) showView(view.view);
    if (takeKeyPress(KEY_Z)) frameWhole();
    if (takeKeyPress(KEY_X)) {
        creaseEdges = !creaseEdges;
        messages.show(creaseEdges ? "Crease edges: on" : "Crease edges: off", KEY_NOTE_SECONDS, "edges");
    }
    // The wheel zooms in orbit mode and sets the flying speed otherwise; walking keeps its pace.
    if (notches != 0 && navigator.mode == NavigationMode::fly) changeSpeed(notches);
    // The mode is read again here, so a switch made by a key above already counts in this call.
    navigator.control(*camera, fps, sceneFor(navigator.mode), navigator.mode == NavigationMode::orbit ? notches : 0);
}
