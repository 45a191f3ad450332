// The frame rate as text: four significant digits, fixed notation from 0.1 up to 10 000 and
// exponent notation (three exponent digits) elsewhere; trailing zeros dropped, the point kept.
#pragma once

// Writes the text of value into out (capacity 30 characters including the terminator).
void formatFps(float value, char out[30]);

// The frame-rate update of one frame over the Viewer's five fields: fps from the timer, the
// restart, the averaging window (0.04 s and 0.2 s thresholds) and the text.
class FrameTimer;
void updateFrameRate(FrameTimer& timer, float& fps, float& fpsWindowTime, float& fpsWindowFrames,
                     float& fpsDisplayed, char fpsText[30]);
