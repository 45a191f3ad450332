// The frame rate as text: four significant digits, fixed notation from 0.1 up to 10 000 and
// exponent notation (three exponent digits) elsewhere; trailing zeros dropped, the point kept.
#pragma once

constexpr int FPS_TEXT_CAPACITY = 30;  // the longest text ("-1.235e+038" and the like) fits

// Writes the text of value into out, terminator included; the array type makes the compiler
// hold every caller to the capacity.
void formatFps(float value, char (&out)[FPS_TEXT_CAPACITY]);

// The frame-rate update of one frame over the Viewer's five fields: fps from the timer, the
// restart, the averaging window (0.04 s and 0.2 s thresholds) and the text.
class FrameTimer;
void updateFrameRate(FrameTimer& timer, float& fps, float& fpsWindowTime, float& fpsWindowFrames,
                     float& fpsDisplayed, char (&fpsText)[FPS_TEXT_CAPACITY]);
