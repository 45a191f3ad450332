// The viewer: font, timer, camera and the model shown (the scene or an opened model) on the current
// rendering context, and one frame.
#pragma once

#include <atomic>
#include <string>

#include "camera/face_bvh.h"
#include "camera/segment_tree.h"
#include "camera/navigator.h"
#include "camera/view_framing.h"
#include "platform/job_thread.h"
#include "render/fps_text.h"
#include "render/crease_edges.h"
#include "render/frame_budget.h"
#include "render/frame_timer.h"
#include "render/model_text_drawing.h"
#include "render/model_watch.h"
#include "render/overlay_messages.h"
#include "render/view_rules.h"

class BitmapFont;
class Camera;
class DxfModel;
class ModelReading;
class ShownModel;

class Viewer {
public:
    Viewer();   // needs a current rendering context; failures leave sceneError set
    // An opened model whose reading began before the window was made (owned from here; null:
    // it is begun here).
    explicit Viewer(ModelReading* reading);
    ~Viewer();  // needs the context still current
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    void drawFrame();
    void resize(int width, int height);
    void setPerspective();
    void loadProjection();  // the perspective alone; the model-view matrix is left as it is
    float aspect() const;
    void initGL();
    void drawCursor();
    void drawHelp();
    void drawOpenedHelp();  // an opened model's: every key and the state of its switch

    // An opened model: the camera framed on it, its pace, the light, and what it holds told in
    // the overlay. Run again after a new model is put in `model`.
    void startOpenedModel();
    void announceModel();  // the opening line and the notes, in the overlay (again: V)
    // Under the view matrix: the light that keeps its place by the eye (model_lights.cpp).
    void placeLights();
    void frameModel();
    // For a model read again in place: its new box gives the depth range, the speed and where
    // R goes, while the camera, the origin and the wheel's steps stay.
    void remeasureModel();
    void changeSpeed(int notches);
    // The opened model's texts made ready to draw in the font's glyphs (a new model's too).
    void showModelTexts();

    // An opened model's keys of navigation and views, then the camera's mode for one frame.
    void navigate(int notches);
    NavigationScene navigationScene() const;  // waits for a ray tree still being built
    // The scene for a frame or a change of mode in that mode: flying casts no rays, so it does
    // not wait for the tree (a big model's first frames come before it).
    NavigationScene sceneFor(NavigationMode mode) const;
    ModelFrame modelFrame() const;
    void showView(StandardView view);
    void frameWhole();  // the whole model in view, looking the way the camera looks
    void switchUpAxis();
    // The faces' ray tree anew, for the model shown, in the local frame of origin: built on a
    // thread of its own, which reads the model's faces until navigationScene() or show() waits;
    // then the trees picking alone uses, of the lines and of the texts' glyphs.
    void buildRayTree();
    // origin as the faces are kept: less the report's origin (a small offset).
    void storedOrigin(double (&shift)[3]) const;

    // Picking and measuring (picking.cpp).
    struct Picked {
        std::string entity;      // "3DFACE"; "" where the file's record is not known
        std::string layer;
        std::string handle;      // hexadecimal, as the file writes it; "" when it gives none
        std::string insertPath;  // "INSERT 2F of \"Chair\""; "" in model space
        int rgb[3] = {0, 0, 0};
        double point[3] = {0, 0, 0};  // in the file's coordinates
    };
    bool pickAt(Picked& picked) const;
    // The entity of a record into picked (type, handle, inserts).
    void describeRecord(uint32_t record, Picked& picked) const;
    bool pickedFace(const WorldHit& hit, Picked& picked) const;
    bool pickedText(const WorldHit& hit, Picked& picked) const;
    bool pickedLine(const SegmentHit& hit, Picked& picked) const;
    // The picked point and, while a distance is shown, the line to it from the first point.
    void drawPickMarks();
    bool pickMarked = false;     // lastPick.point is marked until the next pick
    bool distanceShown = false;  // the line from measureFrom to measureTo is drawn, as its note is
    double measureTo[3] = {0, 0, 0};
    void takePickKeys();
    Picked lastPick;
    bool pickedThisFrame = false;
    bool measureStarted = false;
    double measureFrom[3] = {0, 0, 0};

    // The layer panel (layer_panel.cpp).
    static constexpr int LAYER_PANEL_ROWS = 10;
    void takeLayerPanelKeys();
    void drawLayerPanel();
    void toggleLayer(int slot);
    void showAllLayers();
    void showOnlyLayer(int slot);
    int layerRowAt(int x, int y) const;  // window pixels; the row of the page shown, or -1
    int layerPageCount() const;
    bool layerPanelShown = false;
    int layerPage = 0;
    int selectedLayer = -1;
    bool layerClickHeld = false;

    // Reads the opened model's file again (F5, or the file changed on disk): the camera, the
    // switches and the wheel's steps stay, the depth range, speed and home follow the new box.
    // One that cannot be read (gone, not a file, empty, not DXF) leaves the model shown as it
    // is and says why in the overlay; false then. Needs the model's GL context current.
    bool reloadModel();
    // Shows the model file at path instead, framed anew (a file dropped on the window), and
    // makes it the opened model in Files. One that cannot be read leaves everything as it is
    // and says why in the overlay; false then.
    bool openModelFile(const std::string& path);
    // Before a frame: F5, and a look at the file when one is due.
    void takeModelChanges();
    // F12, after a frame is drawn and before it is shown: the picture as the user will see it,
    // overlay and all, saved as the next free <model>-N.png in the current folder.
    void saveScreenshot();
    // Under the view matrix: the model's coordinates into the world's (Z up to Y up and, for
    // an opened model, its centre to the world's origin).
    void placeModel();
    // Puts fresh in place of the model shown, which goes (its context current).
    void show(ShownModel* fresh);
    // The model the reading gives, with its drawing made on the current context. Once the
    // reading has taken half a second, each pass shows how far it got over the model shown and
    // takes the window's messages: Escape (its press then taken) or the window closing stops
    // it. Null when it was stopped (reading.stopped()) or there was no memory.
    ShownModel* awaitModel(ModelReading& reading);
    bool readingStopped = false;  // the model asked for at the start was stopped while read

    BitmapFont* font = nullptr;
    FrameTimer timer;
    Camera* camera = nullptr;
    // The model shown and its drawing (owned), its data (shown->model), and the view's rules
    // for its kind; all three change together (show()).
    ShownModel* shown = nullptr;
    DxfModel* model = nullptr;
    ViewRules rules = SCENE_RULES;
    float fps = 200.0f;
    float fpsWindowTime = 0;
    float fpsWindowFrames = 0;
    float fpsDisplayed = 0;
    char fpsText[FPS_TEXT_CAPACITY] = {};
    bool lighting = false;
    bool wireframe = false;
    bool showNormals = false;
    bool creaseEdges = false;  // an opened model: lines where faces meet at a crease
    CreaseEdges creases;       // made when first shown, anew for each model read
    struct {
        int x;
        int y;
    } cursorPoint = {0, 0};
    int cursorX = 0;
    int cursorY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;

    // An opened model only.
    OverlayMessages messages;
    ViewBox modelBox = {};         // in the world, around its origin
    double origin[3] = {0, 0, 0};  // the model point (DXF) drawn at the world's origin
    int speedSteps = 0;            // wheel notches from the model's own speed
    bool framed = false;           // modelBox, the camera's home and its speed are the model's
    ModelWatch watch;              // of the file shown, on watchClock
    FrameTimer watchClock;         // never restarted: the frame timer is, every frame
    Navigator navigator;
    FaceBvh rayTree;               // the model's faces less the origin, for walking and picking
    SegmentTree lineTree;          // its line segments, as rayTree, for picking
    FaceBvh textTree;              // its texts' glyph cells, as rayTree, for picking; index: the text
    mutable JobThread rayTreeBuilder;
    double rayTreeShift[3] = {0, 0, 0};    // what the tree being built takes off the faces
    std::atomic<bool> rayTreeLacked{false};  // it found no memory: told in the next frame
    std::atomic<bool> rayTreeStop{false};    // the model goes: the trees being built are dropped
    std::atomic<bool> pickTreesLacked{false};  // so did the lines' or the texts' tree
    UpAxis upAxis = UpAxis::z;     // kept over reloads and drops: a user's choice for the files
    double metre = 1;              // the model's units in a metre
    ModelTextDrawing modelTexts;   // the model's texts as drawn
    FrameBudget frameBudget;       // the faces drawn while the camera moves

private:
    void reframe();
    void lightModel();
    std::string summary() const;  // "house.dxf - 3 faces, 2 layers"
    void watchFrom(const platform::FileStamp& stamp);
    void drawCursorOutline();
    void drawReadingFrame(const ModelReading& reading);
    static void fillRayTree(void* self);
    void fillPickTrees(const double* shift);
};
