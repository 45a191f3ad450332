// SDL backend: virtual-key codes.
//
// Implements: the scancode -> virtual-key table. Scancodes name key positions, so the codes are
// those of a US keyboard layout whatever layout is active: letters by their capital, digits by
// their character, punctuation by the OEM codes of that layout, and either key of a Shift, Ctrl
// or Alt pair by the pair's generic code. With Num Lock off the keypad gives the navigation
// codes, as on the OS the program was written for.
// Does not: give codes for media, browser or launcher keys (0: the key is ignored).
#include "platform/sdl/backend.h"

namespace platform::sdl {

namespace {

struct KeyCode {
    SDL_Scancode scancode;
    unsigned virtualKey;
};

constexpr KeyCode FIXED_KEYS[] = {
    {SDL_SCANCODE_RETURN, 13},       {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},     {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, 32},        {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},     {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 0xDC},  {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_COMMA, 0xBC},      {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},      {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_CAPSLOCK, 0x14},   {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_SCROLLLOCK, 0x91}, {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 45},       {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},       {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_END, 35},          {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39},        {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},         {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x6B},    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},        {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},       {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},         {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
};

// The keypad from 1 to 9, then 0 and the decimal point: with Num Lock on, then off.
constexpr unsigned KEYPAD_DIGITS[] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                     0x67, 0x68, 0x69, 0x60, 0x6E};
constexpr unsigned KEYPAD_NAVIGATION[] = {35, 40, 34, 37, 0x0C, 39, 36, 38, 33, 45, 46};

}  // namespace

unsigned virtualKey(SDL_Scancode scancode, uint16_t mod) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 112 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return 124 + (scancode - SDL_SCANCODE_F13);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD) {
        int index = scancode - SDL_SCANCODE_KP_1;
        return (mod & KMOD_NUM) ? KEYPAD_DIGITS[index] : KEYPAD_NAVIGATION[index];
    }
    for (const KeyCode& key : FIXED_KEYS)
        if (key.scancode == scancode) return key.virtualKey;
    return 0;
}

}  // namespace platform::sdl
