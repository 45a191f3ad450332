// The scene: font, timer, camera and model on the current rendering context, and one frame.
#pragma once

#include "render/fps_text.h"
#include "render/frame_timer.h"

class BitmapFont;
class Camera;
class DxfModel;

class Viewer {
public:
    Viewer();   // needs a current rendering context; failures leave sceneError set
    ~Viewer();  // needs the context still current
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    void drawFrame();
    void resize(int width, int height);
    void setPerspective();
    void initGL();
    void drawCursor();
    void drawHelp();

    BitmapFont* font = nullptr;
    FrameTimer timer;
    Camera* camera = nullptr;
    DxfModel* model = nullptr;
    float fps = 200.0f;
    float fpsWindowTime = 0;
    float fpsWindowFrames = 0;
    float fpsDisplayed = 0;
    char fpsText[FPS_TEXT_CAPACITY] = {};
    bool lighting = false;
    bool wireframe = false;
    bool showNormals = false;
    struct {
        int x;
        int y;
    } cursorPoint = {0, 0};
    int cursorX = 0;
    int cursorY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
};
