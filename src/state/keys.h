// The key and button state table and the virtual-key codes the program reads.
#pragma once

#include <cstdint>

#include "platform/platform.h"

using platform::VK_CONTROL;
using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_F1;
using platform::VK_F12;
using platform::VK_F5;
using platform::VK_LBUTTON;
using platform::VK_LEFT;
using platform::VK_NEXT;
using platform::VK_PRIOR;
using platform::VK_RBUTTON;
using platform::VK_RETURN;
using platform::VK_RIGHT;
using platform::VK_SHIFT;
using platform::VK_SPACE;
constexpr int VK_TAB = 9;
using platform::VK_UP;

constexpr int KEY_H = 'H';
constexpr int KEY_L = 'L';
constexpr int KEY_N = 'N';
constexpr int KEY_P = 'P';
constexpr int KEY_R = 'R';
// An opened model's own keys (the scene leaves them unbound).
constexpr int KEY_A = 'A';
constexpr int KEY_D = 'D';
constexpr int KEY_E = 'E';
constexpr int KEY_F = 'F';
constexpr int KEY_G = 'G';
constexpr int KEY_I = 'I';
constexpr int KEY_M = 'M';
constexpr int KEY_O = 'O';
constexpr int KEY_Q = 'Q';
constexpr int KEY_S = 'S';
constexpr int KEY_W = 'W';
constexpr int KEY_X = 'X';
constexpr int KEY_T = 'T';
constexpr int KEY_V = 'V';
constexpr int KEY_Y = 'Y';
constexpr int KEY_Z = 'Z';

// 256 entries, 0 = up, 1 = down, indexed by virtual-key code; never cleared as a whole.
extern unsigned char keys[256];

// The six key and button messages of the window procedure. Returns true (and records the
// state) when the message is one of them; the window procedure then returns 0. Codes of 256
// or more are handled and record nothing.
bool handleInputMessage(uint32_t message, uintptr_t wParam);

// An edge-triggered key: true once for each press (the entry is cleared).
bool takeKeyPress(int key);

// The wheel's turn not yet taken by a frame, in the units of WHEEL_DELTA.
extern int wheelTurn;

// WM_MOUSEWHEEL: adds its turn to what the next frame takes. True when the message is one.
bool handleWheelMessage(uint32_t message, uintptr_t wParam);
// Whole notches turned since the last call (positive away from the user); a part of a notch
// stays for the next call.
int takeWheelNotches();
