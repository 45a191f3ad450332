// Lines the viewer shows over the picture for a while instead of a box: what was opened, what
// could not be shown, what a key did. The frame advances and draws them; anyone holding the
// Viewer may add one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class BitmapFont;

// Cells of the overlay's width right of its first column (11-pixel cells in 800 pixels).
constexpr size_t OVERLAY_COLUMNS = 71;

class OverlayMessages {
public:
    static constexpr size_t LINE_LIMIT = 12;  // the oldest go first when more are shown

    // Shows text for the given seconds. A line with the same non-empty topic is replaced, so
    // that a value changing quickly (the speed under the wheel) takes one line.
    void show(const std::string& text, float seconds, const std::string& topic = std::string());
    // Counts down by the time the last frame took; lines whose time is up go.
    void advance(float seconds);
    // Inside the text overlay: the newest line at the bottom, older ones above it, each with a
    // dark outline and wrapped at the overlay's width. Leaves the current colour white.
    void draw(BitmapFont& font) const;
    void clear() { lines.clear(); }

    struct Line {
        std::string text;  // printable ASCII only: the font has glyphs for nothing else
        float secondsLeft;
        std::string topic;
    };
    std::deque<Line> lines;  // oldest first
};

// A line as the overlay shows it: rows of at most OVERLAY_COLUMNS, broken at blanks where a
// row would be wider (the blanks at a break go).
std::vector<std::string> overlayRows(const std::string& text);

// "12,345": a count with its thousands set apart.
std::string groupedCount(int64_t count);
