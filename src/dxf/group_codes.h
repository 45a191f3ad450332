// The group codes both DXF readers know, and the scene's line limits, written once.
#pragma once

#include <array>
#include <cstdint>

// A face's corners are groups 10 to 33: 10 * axis + corner, x y z of corners 1 to 4. Its twelve
// values are kept corner by corner, x y z; the slot of a code's value there, or -1 for a code
// that is no corner (a table: the opened model's reader asks for every group).
constexpr auto CORNER_VALUES = [] {
    std::array<int8_t, 34> slots{};
    for (int code = 0; code < 34; ++code)
        slots[code] = static_cast<int8_t>(code >= 10 && code % 10 <= 3 ? (code % 10) * 3 + code / 10 - 1 : -1);
    return slots;
}();
constexpr int cornerValue(int32_t code) {
    return static_cast<uint32_t>(code) < CORNER_VALUES.size() ? CORNER_VALUES[static_cast<size_t>(code)] : -1;
}
constexpr int CORNER_FOUR = 9;  // the slot of corner 4's first value

// The usual order of a face's values: corner by corner, x y z (10, 20, 30, 11, 21, …, 33). The
// codes after the first, as numbers and as the text of their lines.
constexpr int CORNER_CODES_AFTER_FIRST = 11;
struct CornerCodes {
    int16_t numbers[CORNER_CODES_AFTER_FIRST];
    char text[CORNER_CODES_AFTER_FIRST][3];
};
constexpr CornerCodes USUAL_CORNER_CODES = [] {
    CornerCodes codes{};
    for (int slot = 1; slot <= CORNER_CODES_AFTER_FIRST; ++slot) {
        int axis = slot % 3, corner = slot / 3;
        codes.numbers[slot - 1] = static_cast<int16_t>(10 * (axis + 1) + corner);
        codes.text[slot - 1][0] = static_cast<char>('1' + axis);
        codes.text[slot - 1][1] = static_cast<char>('0' + corner);
    }
    return codes;
}();
static_assert(USUAL_CORNER_CODES.numbers[0] == 20 && USUAL_CORNER_CODES.numbers[10] == 33);
static_assert(cornerValue(USUAL_CORNER_CODES.numbers[4]) == 5);

// The scene reads a line as a C library's fgets into a buffer of the line's limit takes it: a
// line, a number, a group code of at most this many characters.
constexpr int LINE_LIMIT = 99;
constexpr int FLOAT_LIMIT = 29;
constexpr int INTEGER_LIMIT = 9;
