#include "app/tool_render_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/platform.h"
#include "state/keys.h"

namespace {

struct KeyName {
    const char* name;
    int code;
};

constexpr KeyName KEY_NAMES[] = {
    {"LBUTTON", VK_LBUTTON}, {"RBUTTON", VK_RBUTTON}, {"RETURN", VK_RETURN},
    {"SHIFT", VK_SHIFT},     {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},
    {"ESCAPE", VK_ESCAPE},   {"ESC", VK_ESCAPE},      {"SPACE", VK_SPACE},
    {"PRIOR", VK_PRIOR},     {"PAGEUP", VK_PRIOR},    {"NEXT", VK_NEXT},
    {"PAGEDOWN", VK_NEXT},   {"LEFT", VK_LEFT},       {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},     {"DOWN", VK_DOWN},       {"F1", VK_F1},
    {"F5", VK_F5},           {"F12", VK_F12},
    // An opened model's own keys.
    {"TAB", VK_TAB},         {"HOME", 36},            {"END", 35},
    {"COMMA", 0xBC},         {"PERIOD", 0xBE},
};

bool parseInt(const std::string& text, long low, long high, long& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The rest of the line, without the blanks around it: a path may hold blanks of its own.
std::string restOf(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    const size_t first = rest.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
}

// One event without its frame number; false with a reason.
bool parseEvent(std::istringstream& words, ScriptEvent& event, std::string& reason) {
    using namespace platform;
    std::string name, a, b, extra;
    words >> name;
    event.pointer = false;
    event.wParam = 0;
    event.lParam = 0;
    if (name == "drop") {
        event.path = restOf(words);
        if (event.path.empty()) return reason = "drop needs the PATH of a file or folder", false;
        event.message = WM_DROPFILES;
        return true;
    }
    words >> a >> b >> extra;
    if (!extra.empty()) return reason = "too many arguments", false;

    struct Button {
        const char* name;
        uint32_t message;
    };
    for (Button button : {Button{"lbuttondown", WM_LBUTTONDOWN}, Button{"lbuttonup", WM_LBUTTONUP},
                          Button{"rbuttondown", WM_RBUTTONDOWN}, Button{"rbuttonup", WM_RBUTTONUP}}) {
        if (name != button.name) continue;
        if (!a.empty()) return reason = name + " takes no arguments", false;
        event.message = button.message;
        return true;
    }
    if (name == "keydown" || name == "keyup") {
        int code = b.empty() ? virtualKeyFromText(a) : -1;
        if (code < 0) return reason = name + " needs one key, a code 0-255 or a key name", false;
        event.message = name == "keydown" ? WM_KEYDOWN : WM_KEYUP;
        event.wParam = static_cast<uintptr_t>(code);
        return true;
    }
    long first = 0, second = 0;
    if (name == "pointer") {
        if (!parseInt(a, -100000, 100000, first) || !parseInt(b, -100000, 100000, second))
            return reason = "pointer needs two whole numbers X Y", false;
        event.pointer = true;
        event.x = static_cast<int>(first);
        event.y = static_cast<int>(second);
        return true;
    }
    if (name == "wheel") {
        if (!parseInt(a, -100, 100, first) || !b.empty())
            return reason = "wheel needs one whole number of notches from -100 to 100 (away from you positive)", false;
        event.message = WM_MOUSEWHEEL;
        event.wParam = static_cast<uintptr_t>(static_cast<uint16_t>(first * WHEEL_DELTA)) << 16;
        return true;
    }
    if (name == "size") {
        if (!parseInt(a, 0, 65535, first) || !parseInt(b, 0, 65535, second))
            return reason = "size needs two whole numbers W H from 0 to 65535", false;
        event.message = WM_SIZE;
        event.lParam = makeLParam(static_cast<unsigned>(first), static_cast<unsigned>(second));
        return true;
    }
    reason = name.empty() ? "an event is missing" : "unknown event \"" + name + "\"";
    return false;
}

}  // namespace

int virtualKeyFromText(const std::string& text) {
    long code = 0;
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && text.size() > 1)
        return parseInt(text, 0, 255, code) ? static_cast<int>(code) : -1;
    std::string name = upper(text);
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return name[0];
    for (const KeyName& key : KEY_NAMES)
        if (name == key.name) return key.code;
    return -1;
}

bool parseInputScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText)) continue;
        ScriptEvent event = {};
        long frame = 0;
        std::string reason;
        if (!parseInt(frameText, 0, 1L << 30, frame))
            reason = "the frame number must be a whole number from 0";
        else if (parseEvent(words, event, reason))
            event.frame = static_cast<int>(frame);
        if (!reason.empty()) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}
