// The viewer's eye: a position and three direction vectors in OpenGL world coordinates (+Y up).
#pragma once

struct Vec3 {
    float x;
    float y;
    float z;
};

// Scales v to unit length; a zero or NaN length gives (0, 0, 0).
void normalize(Vec3& v);

// What the view matrix is made from: eye, centre and up, in double precision.
struct LookAt {
    double eye[3];
    double centre[3];
    double up[3];
};

// Where the camera stands and looks.
struct CameraPose {
    Vec3 position;
    Vec3 direction;
    Vec3 up;
    Vec3 right;
};

// The scene's fixed start and pace; an opened model gets its own from its size.
constexpr CameraPose START_POSE = {{1.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f},
                                   {1.0f, 0.0f, 0.0f}};
constexpr float START_SPEED = 5.0f;  // world units per second

class Camera {
public:
    Camera();  // reset, then the pointer to (Settings.width / 2, Settings.height / 2)
    ~Camera() = default;

    void reset();  // back to home
    void setPose(const CameraPose& pose);
    bool atHome() const;
    void move(float alongRight, float alongUp, float alongDirection);
    void turn(float yaw, float pitch);
    LookAt lookAt() const;  // eye at position, centre at position + direction, up
    void apply() const;  // identity, then the look-at; needs a current GL context
    void control(float fps);  // one frame of mouse and key input, ending with apply()
    // control()'s turn: the pointer's offset from the centre (read, then put back there) and the
    // turning keys, at the key pace of fps. Without holdPointer the pointer is neither read nor
    // moved, and only the keys turn.
    void turnByInput(float fps, bool holdPointer);

    Vec3 position;
    Vec3 direction;
    Vec3 up;
    Vec3 right;

    CameraPose home = START_POSE;
    float speed = START_SPEED;  // forward and back, world units per second; Shift takes a fifth
};
