#include "render/fps_text.h"

#include <charconv>
#include <cmath>

#include "render/frame_timer.h"

namespace {

constexpr int SIGNIFICANT_DIGITS = 4;
constexpr int EXPANDED_DIGITS = 17;  // the value is rounded from its 17-digit expansion, not exactly

// The value's 17 significant decimal digits and the position of its decimal point (the number
// of digits before the point; 0 for 0.1 up to 1, negative below).
struct Expansion {
    int digits[EXPANDED_DIGITS];
    int pointPosition;
};

Expansion expand(double value) {
    Expansion result = {};
    if (value == 0) return result;  // all digits 0, point at 0: fixed notation
    char text[64];
    // d.dddddddddddddddde±XX, correctly rounded to 17 significant digits.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text - 1, value,
                                                       std::chars_format::scientific, EXPANDED_DIGITS - 1);
    *written.ptr = '\0';
    int n = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && n < EXPANDED_DIGITS) result.digits[n++] = *p - '0';
    }
    ++p;
    const bool negative = *p == '-';
    ++p;
    int exponent = 0;
    for (; *p != '\0'; ++p) exponent = exponent * 10 + (*p - '0');
    result.pointPosition = (negative ? -exponent : exponent) + 1;
    return result;
}

// Rounds to four digits, a fifth digit of 5 or more rounding up. Returns true when the carry
// made a new leading digit (the four digits are then 1000).
bool roundToFour(const Expansion& e, int out[SIGNIFICANT_DIGITS]) {
    for (int i = 0; i < SIGNIFICANT_DIGITS; ++i) out[i] = e.digits[i];
    if (e.digits[SIGNIFICANT_DIGITS] < 5) return false;
    for (int i = SIGNIFICANT_DIGITS - 1; i >= 0; --i) {
        if (++out[i] < 10) return false;
        out[i] = 0;
    }
    out[0] = 1;
    return true;
}

char* put(char* at, char c) {
    *at = c;
    return at + 1;
}

// The point stays, the zeros right before the exponent (or the end) go.
char* dropTrailingZeros(char* begin, char* end) {
    bool hasPoint = false;
    for (char* p = begin; p != end; ++p) hasPoint = hasPoint || *p == '.';
    if (!hasPoint) return end;
    while (end > begin && end[-1] == '0') --end;
    return end;
}

char* writeFixed(char* at, const Expansion& e) {
    int digits[SIGNIFICANT_DIGITS];
    const bool carried = roundToFour(e, digits);
    const int afterPoint = SIGNIFICANT_DIGITS - e.pointPosition;  // chosen before any carry
    // With a carry the digits read 1, 0, 0, 0, then a fifth 0.
    const int total = SIGNIFICANT_DIGITS + (carried ? 1 : 0);
    const int beforePoint = total - afterPoint;
    char* start = at;
    if (beforePoint == 0) at = put(at, '0');
    for (int i = 0; i < total; ++i) {
        if (i == beforePoint) at = put(at, '.');
        at = put(at, static_cast<char>('0' + (i < SIGNIFICANT_DIGITS ? digits[i] : 0)));
    }
    return dropTrailingZeros(start, at);
}

char* writeExponent(char* at, const Expansion& e) {
    int digits[SIGNIFICANT_DIGITS];
    int exponent = e.pointPosition - 1;
    if (roundToFour(e, digits)) ++exponent;
    char* start = at;
    at = put(at, static_cast<char>('0' + digits[0]));
    at = put(at, '.');
    for (int i = 1; i < SIGNIFICANT_DIGITS; ++i) at = put(at, static_cast<char>('0' + digits[i]));
    at = dropTrailingZeros(start, at);
    at = put(at, 'e');
    at = put(at, exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;  // at most 324 for a double
    at = put(at, static_cast<char>('0' + magnitude / 100 % 10));
    at = put(at, static_cast<char>('0' + magnitude / 10 % 10));
    at = put(at, static_cast<char>('0' + magnitude % 10));
    return at;
}

char* writeWord(char* at, const char* word) {
    while (*word != '\0') at = put(at, *word++);
    return at;
}

}  // namespace

void formatFps(float value, char (&out)[FPS_TEXT_CAPACITY]) {
    char* at = out;
    const double v = value;
    if (std::isnan(v)) {
        at = writeWord(at, "nan");
    } else {
        if (std::signbit(v) && v != 0) at = put(at, '-');
        const double magnitude = std::fabs(v);
        if (std::isinf(magnitude)) {
            at = writeWord(at, "inf");
        } else {
            const Expansion e = expand(magnitude);
            if (e.pointPosition >= 0 && e.pointPosition <= SIGNIFICANT_DIGITS) {
                at = writeFixed(at, e);
            } else {
                at = writeExponent(at, e);
            }
        }
    }
    *at = '\0';
}

void updateFrameRate(FrameTimer& timer, float& fps, float& fpsWindowTime, float& fpsWindowFrames,
                     float& fpsDisplayed, char (&fpsText)[FPS_TEXT_CAPACITY]) {
    fps = static_cast<float>(1.0 / timer.elapsed());
    timer.restart();
    const float frameTime = 1.0f / fps;
    if (frameTime > 0.04f) {
        // A slow frame shows its own rate at once and discards the running window.
        fpsWindowTime = 0;
        fpsWindowFrames = 0;
        fpsDisplayed = 1.0f / frameTime;
    } else {
        fpsWindowTime += frameTime;
        fpsWindowFrames += 1;
        if (fpsWindowTime > 0.2f) {
            fpsDisplayed = fpsWindowFrames / fpsWindowTime;
            fpsWindowTime = 0;
            fpsWindowFrames = 0;
        }
    }
    formatFps(fpsDisplayed, fpsText);
}
