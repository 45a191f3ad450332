#include "render/overlay_messages.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/bitmap_font.h"

namespace {

constexpr int BOTTOM_ROW = 36;   // the last whole row of 16-pixel cells in the 600-high overlay
constexpr int FIRST_COLUMN = 1;
constexpr size_t COLUMNS = 71;   // of 11-pixel cells right of the first column, in 800 pixels

// Bytes the font has no glyph for (control codes, UTF-8 sequences) would call other display
// lists, so they are shown as '?'; a line longer than the overlay is cut with "...".
std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) shown += (c >= 32 && c < 127) ? c : '?';
    if (shown.size() > COLUMNS) shown = shown.substr(0, COLUMNS - 3) + "...";
    return shown;
}

}  // namespace

void OverlayMessages::show(const std::string& text, float seconds, const std::string& topic) {
    if (!topic.empty()) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const Line& line) { return line.topic == topic; }),
                    lines.end());
    }
    lines.push_back({printable(text), seconds, topic});
    while (lines.size() > LINE_LIMIT) lines.pop_front();
}

void OverlayMessages::advance(float seconds) {
    if (!(seconds > 0)) return;
    for (Line& line : lines) line.secondsLeft -= seconds;
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const Line& line) { return !(line.secondsLeft > 0); }),
                lines.end());
}

void OverlayMessages::draw(BitmapFont& font) const {
    glColor4f(1, 1, 1, 1);
    int row = BOTTOM_ROW - static_cast<int>(lines.size()) + 1;
    for (const Line& line : lines) font.printOutlined(FIRST_COLUMN, row++, line.text.c_str(), 0);
}

std::string groupedCount(int64_t count) {
    const uint64_t magnitude =
        count < 0 ? uint64_t{0} - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    const std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return count < 0 ? "-" + grouped : grouped;
}
