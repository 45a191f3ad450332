// How many faces a frame may draw while the camera moves, so that a big model stays fluid: the
// count follows the frames' times towards a target rate, and the frame the camera rests in
// draws everything again (0: no limit). A model's first frame is drawn as a moving camera's
// (its nearest cells seen), so that it comes at once; the next, the camera resting, draws all.
#pragma once

#include <cstddef>

class FrameBudget {
public:
    static constexpr double TARGET_SECONDS = 1.0 / 40;  // a margin over 30 frames a second
    static constexpr size_t FIRST_FACES = 250000;       // about a 40th of a second on llvmpipe
    static constexpr size_t FEWEST_FACES = 20000;
    // A model's first frame, with no frame's time to go by: the fewest a moving camera's takes,
    // so that it comes at once (about a 100th of a second more than an empty frame here).
    static constexpr size_t FIRST_FRAME_FACES = FEWEST_FACES;

    // The budget for the frame about to be drawn from the camera's pose (position, direction, up)
    // after one of lastFrameSeconds.
    size_t next(const float (&pose)[9], double lastFrameSeconds);

    // Off where every frame is a picture to be kept (plexara-render's): the first is whole too.
    bool quickFirstFrame = true;

private:
    float lastPose[9] = {};
    bool posed = false;
    bool wasMoving = false;
    double faces = FIRST_FACES;  // learnt while moving, kept over rests
};
