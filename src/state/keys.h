// The key and button state table and the virtual-key codes the program reads.
#pragma once

#include <cstdint>

constexpr int VK_LBUTTON = 1;
constexpr int VK_RBUTTON = 2;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;  // Page Up
constexpr int VK_NEXT = 34;   // Page Down
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_F1 = 112;
constexpr int VK_F4 = 115;
constexpr int VK_F10 = 121;
constexpr int KEY_H = 'H';
constexpr int KEY_L = 'L';
constexpr int KEY_N = 'N';
constexpr int KEY_P = 'P';
constexpr int KEY_R = 'R';

// 256 entries, 0 = up, 1 = down, indexed by virtual-key code; never cleared as a whole.
extern unsigned char keys[256];

// The six key and button messages of the window procedure. Returns true (and records the
// state) when the message is one of them; the window procedure then returns 0. Codes of 256
// or more are handled and record nothing.
bool handleInputMessage(uint32_t message, uintptr_t wParam);
