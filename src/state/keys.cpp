#include "state/keys.h"

#include "platform/platform.h"

unsigned char keys[256] = {};

int wheelTurn = 0;

namespace {

// Bounded, so that a wheel spun while nobody takes the turn cannot overflow it.
constexpr int WHEEL_TURN_LIMIT = 1000 * platform::WHEEL_DELTA;

// A code outside the table is still the window's own message, so it is taken but not stored.
void record(uintptr_t code, unsigned char state) {
    if (code < sizeof keys) keys[code] = state;
}

}  // namespace

bool handleInputMessage(uint32_t message, uintptr_t wParam) {
    switch (message) {
    case platform::WM_KEYDOWN: record(wParam, 1); return true;
    case platform::WM_KEYUP: record(wParam, 0); return true;
    case platform::WM_LBUTTONDOWN: keys[VK_LBUTTON] = 1; return true;
    case platform::WM_LBUTTONUP: keys[VK_LBUTTON] = 0; return true;
    case platform::WM_RBUTTONDOWN: keys[VK_RBUTTON] = 1; return true;
    case platform::WM_RBUTTONUP: keys[VK_RBUTTON] = 0; return true;
    default: return false;
    }
}

bool takeKeyPress(int key) {
    if (key < 0 || key >= static_cast<int>(sizeof keys) || !keys[key]) return false;
    keys[key] = 0;
    return true;
}

bool handleWheelMessage(uint32_t message, uintptr_t wParam) {
    if (message != platform::WM_MOUSEWHEEL) return false;
    const int turn = static_cast<int16_t>(platform::highWord(wParam));
    wheelTurn += turn;
    if (wheelTurn > WHEEL_TURN_LIMIT) wheelTurn = WHEEL_TURN_LIMIT;
    if (wheelTurn < -WHEEL_TURN_LIMIT) wheelTurn = -WHEEL_TURN_LIMIT;
    return true;
}

int takeWheelNotches() {
    const int notches = wheelTurn / platform::WHEEL_DELTA;  // towards zero: the rest stays
    wheelTurn -= notches * platform::WHEEL_DELTA;
    return notches;
}
