#include "render/frame_budget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

size_t FrameBudget::next(const float (&pose)[9], double lastFrameSeconds) {
    if (!posed) {
        std::memcpy(lastPose, pose, sizeof lastPose);
        posed = true;
        return quickFirstFrame ? FIRST_FRAME_FACES : 0;
    }
    const bool moving = std::memcmp(pose, lastPose, sizeof lastPose) != 0;
    std::memcpy(lastPose, pose, sizeof lastPose);
    // A frame's time speaks for the budget only when that frame was drawn with it.
    if (moving && wasMoving && lastFrameSeconds > 0 && std::isfinite(lastFrameSeconds)) {
        // Damped (the square root): a frame's time also holds what does not scale with faces.
        const double ratio = std::clamp(std::sqrt(TARGET_SECONDS / lastFrameSeconds), 0.5, 1.5);
        faces = std::clamp(faces * ratio, double(FEWEST_FACES), 1e9);
    }
    wasMoving = moving;
    return moving ? static_cast<size_t>(faces) : 0;
}
