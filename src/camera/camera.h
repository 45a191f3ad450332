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

class Camera {
public:
    Camera();  // reset, then the pointer to (Settings.width / 2, Settings.height / 2)
    ~Camera() = default;

    void reset();
    void move(float alongRight, float alongUp, float alongDirection);
    void turn(float yaw, float pitch);
    LookAt lookAt() const;  // eye at position, centre at position + direction, up
    void apply() const;  // identity, then the look-at; needs a current GL context
    void control(float fps);  // one frame of mouse and key input, ending with apply()

    Vec3 position;
    Vec3 direction;
    Vec3 up;
    Vec3 right;
};
