// How an opened model's camera moves, in one of three modes:
// - fly: the scene's controls, with sideways (A, D) and up and down (E, Q) added; Space lets the
//   pointer go and takes it back, and so does the window losing and regaining the focus;
// - orbit: the pointer is free; dragging with the left button turns the model about the point
//   under the pointer (or its centre), the right button or Shift with the left pans, the wheel
//   zooms toward the point under the pointer; the arrows and Page Up / Down turn it about the
//   point last turned about, Up / Down (W / S) move towards it and away;
// - walk: the eye at eye height over the floor below it, following floors and stairs, stopped by
//   walls, at walking pace; the pointer and the keys turn as in fly.
// Rays go through the faces' tree (world_rays.h). The scene never comes here.
#pragma once

#include "camera/camera.h"
#include "camera/world_rays.h"
#include "platform/platform.h"

enum class NavigationMode : unsigned char { fly, orbit, walk };
const char* navigationModeName(NavigationMode mode);  // "fly", "orbit", "walk"

constexpr float EYE_HEIGHT_METRES = 1.7f;
constexpr float WALK_METRES_PER_SECOND = 1.4f;
constexpr float STEP_METRES = 0.45f;     // the highest stair or kerb walked up without a stop
constexpr float BODY_METRES = 0.3f;      // how near a wall the eye comes
constexpr float GRAVITY_METRES = 9.81f;  // per second squared, for a step off an edge
constexpr float ORBIT_RADIANS_PER_PIXEL = 0.006f;
constexpr float ORBIT_RADIANS_PER_SECOND = 1.5f;  // the arrows and Page Up / Down (Shift a fifth)
constexpr float ZOOM_PER_SECOND = 0.6f;           // of the distance, Up / Down and W / S
constexpr float ZOOM_PER_NOTCH = 0.8f;   // of the distance to the point under the pointer that
                                         // is left after one notch towards it

class Navigator {
public:
    Navigator() = default;
    ~Navigator();  // gives back the cursor it shows
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // Switches mode. Walking starts on the floor under the eye, when there is one.
    void setMode(NavigationMode next, Camera& camera, const NavigationScene& scene);
    void togglePointer() { pointerLetGo = !pointerLetGo; }
    bool pointerFree() const;  // orbit, let go, or the window without the focus

    // One frame of input into the camera, ending with its view matrix loaded. The wheel's
    // notches zoom in orbit mode; elsewhere they are the caller's (the speed).
    void control(Camera& camera, float fps, const NavigationScene& scene, int notches);

    // Walking's figures in the model's units.
    static float eyeHeight(const NavigationScene& scene);
    static float walkSpeed(const NavigationScene& scene);

    NavigationMode mode = NavigationMode::fly;
    bool pointerLetGo = false;
    bool panelOpen = false;  // a panel takes the pointer's clicks: the pointer is free

private:
    void showCursor(bool shown);
    void fly(Camera& camera, float fps, bool hold);
    void orbit(Camera& camera, const NavigationScene& scene, int notches);
    void orbitByKeys(Camera& camera, float fps, const NavigationScene& scene);
    void walk(Camera& camera, float fps, const NavigationScene& scene, bool hold);
    void landOnFloor(Camera& camera, const NavigationScene& scene);
    Vec3 grabbedPoint(const Camera& camera, const NavigationScene& scene, const platform::Point& at,
                      float& depth) const;

    bool cursorShown = false;
    bool wasHolding = true;    // the pointer was held at the centre last frame
    bool leftWasDown = false;
    bool rightWasDown = false;
    bool dragging = false;
    Vec3 pivot = {0, 0, 0};    // what a drag turns about, in the world
    bool hasPivot = false;     // the keys turn about the model's centre until a drag sets one
    float pivotDepth = 1;      // its depth along the view, for panning at its pace
    platform::Point last = {0, 0};
    float fallSpeed = 0;       // walking off an edge
};

// Turns the camera about a world point: yaw about the world vertical, then pitch about the
// camera's right, stopped short of looking straight up or down.
void orbitAbout(Camera& camera, const Vec3& pivot, float yaw, float pitch);
// One walking step: the eye moved by `move` (horizontal, world units) as far as walls allow,
// sliding along the one it meets, then set at eye height over the floor below (stepping up what
// is no higher than a stair, falling at most fallSpeed's pace down to a lower one).
void walkStep(Camera& camera, const NavigationScene& scene, const Vec3& move, float seconds,
              float& fallSpeed);
