// The viewer: font, timer, camera and the model shown (the scene or an opened model) on the current
// rendering context, and one frame.
#pragma once

#include <string>

#include "camera/view_framing.h"
#include "render/fps_text.h"
#include "render/frame_timer.h"
#include "render/model_watch.h"
#include "render/overlay_messages.h"
#include "render/view_rules.h"

class BitmapFont;
class Camera;
class ShownModel;

class Viewer {
public:
    Viewer();   // needs a current rendering context; failures leave sceneError set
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

    // An opened model: the camera framed on it, its pace, the light, and what it holds told in
    // the overlay. Run again after a new model is put in `model`.
    void startOpenedModel();
    void frameModel();
    // For a model read again in place: its new box gives the depth range, the speed and where
    // R goes, while the camera, the origin and the wheel's steps stay.
    void remeasureModel();
    void changeSpeed(int notches);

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

    BitmapFont* font = nullptr;
    FrameTimer timer;
    Camera* camera = nullptr;
    ShownModel* shown = nullptr;
    ViewRules rules = SCENE_RULES;  // the shown model's, from its making on
    float fps = 200.0f;
    float fpsWindowTime = 0;
    float fpsWindowFrames = 0;
    float fpsDisplayed = 0;
    char fpsText[FPS_TEXT_CAPACITY] = {};
    bool lighting = false;
    bool wireframe = false;
    bool showNormals = false;
    // The pointer in the window, y up (Settings.height flips it).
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

private:
    void reframe();
    void lightModel();
    void announceModel();
    std::string summary() const;  // "house.dxf - 3 faces, 2 layers"
    void watchFrom(const platform::FileStamp& stamp);
    void drawCursorOutline();
};
