#include "render/overlay_messages.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "render/bitmap_font.h"

namespace {

constexpr int BOTTOM_ROW = 36;   // the last whole row of 16-pixel cells in the 600-high overlay
constexpr int FIRST_COLUMN = 1;
constexpr int TOP_ROW = 0;

// Bytes the font has no glyph for (control codes, UTF-8 sequences) would call other display
// lists, so they are shown as '?'.
std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) shown += (c >= 32 && c < 127) ? c : '?';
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

std::vector<std::string> overlayRows(const std::string& text) {
    std::vector<std::string> rows;
    size_t at = 0;
    while (text.size() - at > OVERLAY_COLUMNS) {
        // At the last blank that fits, so that words stay whole; a word wider than the
        // overlay is broken where the overlay ends.
        size_t end = text.rfind(' ', at + OVERLAY_COLUMNS);
        if (end == std::string::npos || end <= at) end = at + OVERLAY_COLUMNS;
        size_t next = end;
        while (end > at + 1 && text[end - 1] == ' ') --end;
        rows.push_back(text.substr(at, end - at));
        at = next;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    if (at < text.size() || rows.empty()) rows.push_back(text.substr(at));
    return rows;
}

void OverlayMessages::draw(BitmapFont& font) const {
    glColor4f(1, 1, 1, 1);
    std::vector<std::string> rows;
    for (const Line& line : lines) {
        std::vector<std::string> wrapped = overlayRows(line.text);
        rows.insert(rows.end(), wrapped.begin(), wrapped.end());
    }
    // When more rows are shown than the overlay holds, the oldest go above its top.
    int row = BOTTOM_ROW - static_cast<int>(rows.size()) + 1;
    for (const std::string& text : rows) {
        if (row >= TOP_ROW) font.printOutlined(FIRST_COLUMN, row, text.c_str(), 0);
        ++row;
    }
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
