// Plain text from TEXT, ATTRIB and MTEXT values.
#include "dxf/text/text_content.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Whatever number a code gave, the output stays valid: controls, surrogates and values past
// U+10FFFF turn into a blank. That includes the line feed, so a caller that wants a line break
// adds it to the string itself.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = ' ';
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00B0 shows the split: its top bits give 0xC2, its low six bits 0xB0.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 sequence at `at`: its code point and length, or 0 when it is none (overlong forms,
// surrogates and cut sequences included).
size_t utf8At(std::string_view text, size_t at, char32_t& c) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 up would pass U+10FFFF, so they get
    // length 0, as does a continuation byte in the lead's place.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length: E0 80 80 decodes to 0,
    // below 0x800, and is refused.
    static const char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < LEAST[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return 0;
    return length;
}

// One bad sequence anywhere makes the whole value count as not UTF-8; an empty value passes.
bool isUtf8(std::string_view text) {
    char32_t c;
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8At(text, at, c);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies one character (a whole UTF-8 sequence) from `at` and returns the next position.
size_t copyCharacter(std::string_view text, size_t at, std::string& out) {
    char32_t c;
    size_t length = utf8At(text, at, c);
    // A byte that starts no valid sequence is copied alone, so the caller's scan still moves
    // forward.
    if (length == 0) length = 1;
    out.append(text.substr(at, length));
    return at + length;
}

}  // namespace

std::string utf8FromDxf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Decided once for the whole value, so the two readings never mix within it. A lone byte 0xE9
    // fails the test and comes out as C3 A9.
    bool utf8 = isUtf8(bytes);
    char32_t c;
    for (size_t at = 0; at < bytes.size();) {
        // Cannot be 0 here, which would stall the loop: isUtf8 has already stepped through these
        // same positions.
        size_t length = utf8 ? utf8At(bytes, at, c) : 1;
        if (!utf8) c = static_cast<uint8_t>(bytes[at]);
        if (c == '\n') c = ' ';
        appendUtf8(c, out);
        at += length;
    }
    return out;
}

namespace {

// The %% code at `at`, decoded into `out`: the position after it, or `at` when there is none.
size_t takePercentCode(std::string_view text, size_t at, std::string& out) {
    if (text.substr(at, 2) != "%%" || at + 2 >= text.size()) return at;
    char code = lower(text[at + 2]);
    if (code >= '0' && code <= '9') {
        // Takes one to three digits: %%1765 gives the character 176, the degree sign, then a plain
        // 5.
        size_t end = at + 2;
        int value = 0;
        while (end < text.size() && end < at + 5 && text[end] >= '0' && text[end] <= '9') value = value * 10 + (text[end++] - '0');
        appendUtf8(static_cast<char32_t>(value), out);
        return end;
    }
    switch (code) {
    case 'd': appendUtf8(U'\u00B0', out); break;
    case 'p': appendUtf8(U'\u00B1', out); break;
    case 'c': appendUtf8(U'\u2300', out); break;
    case '%': out += '%'; break;
    // Adds nothing to the output but still moves past the code.
    case 'u': case 'o': case 'k': break;
    default: return at;  // not a code: the characters as written
    }
    return at + 3;
}

}  // namespace

std::string decodePercentCodes(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t next = takePercentCode(text, at, out);
        // The position, not the output, tells whether a code was taken, since a toggle such as %%u
        // writes nothing.
        if (next != at) {
            at = next;
        } else if (text.substr(at, 2) == "%%") {
            out += "%%";
            at += 2;
        } else {
            at = copyCharacter(text, at, out);
        }
    }
    return out;
}

// Conversion has to come first. Decoding would put UTF-8 bytes among Latin-1 ones, the mix would
// fail isUtf8, and a degree sign would then be read as two characters.
std::string plainTextOfText(std::string_view value) { return decodePercentCodes(utf8FromDxf(value)); }

namespace {

// After a command that takes an argument: the position past its ';' (or the end).
size_t skipArgument(std::string_view text, size_t at) {
    // Without a ';' the rest of the text counts as the argument and is dropped.
    size_t semicolon = text.find(';', at);
    return semicolon == std::string_view::npos ? text.size() : semicolon + 1;
}

// \Sa^b; \Sa/b; \Sa#b;: the fraction as a/b, set apart from a whole number before it, which
// CAD programs stack it beside ("2 1/2", not "21/2").
size_t takeStack(std::string_view text, size_t at, std::string& out) {
    size_t end = text.find(';', at);
    if (end == std::string_view::npos) end = text.size();
    if (!out.empty() && out.back() >= '0' && out.back() <= '9') out += ' ';
    for (size_t i = at; i < end;) {
        char c = text[i];
        // A character after a backslash is copied as it is, so an escaped ^ or # does not become
        // the fraction's slash.
        if (c == '\\' && i + 1 < end) {
            i = copyCharacter(text, i + 1, out);
            continue;
        }
        if (c == '^' || c == '#') {
            out += '/';
            ++i;
            continue;
        }
        i = copyCharacter(text, i, out);
    }
    return end < text.size() ? end + 1 : end;
}

// \U+XXXX: the character, or the text as written when the digits are missing.
size_t takeUnicode(std::string_view text, size_t at, std::string& out) {
    char32_t c = 0;
    size_t digits = 0;
    while (digits < 4 && at + 2 + digits < text.size() && hexDigit(text[at + 2 + digits]) >= 0)
        c = c << 4 | static_cast<char32_t>(hexDigit(text[at + 2 + digits++]));
    if (text.substr(at, 2) != "U+" || digits < 4) {
        out += "\\U";
        // Goes on just past the U, so what follows is read as ordinary text.
        return at + 1;
    }
    appendUtf8(c, out);
    return at + 6;
}

}  // namespace

namespace {

// \C and \c: the colour from here on, and the colours the groups around it will go back to.
class InlineColours {
public:
    // With null runs nothing is recorded.
    explicit InlineColours(std::vector<InlineColour>* runs) : runs(runs) {}
    void open() { outer.push_back(current); }
    void close(size_t at) {
        // A closing brace with no open group changes no colour.
        if (outer.empty()) return;
        InlineColour back = outer.back();
        outer.pop_back();
        set(at, back.kind, back.value);
    }
    void set(size_t at, InlineColour::Kind kind, int32_t value) {
        current = {at, kind, value};
        if (!runs) return;
        // No text lies between two changes at one position, so the later replaces the earlier. It
        // goes before the comparison below: in "{\C1;}a" the group's end removes colour 1, finds
        // the entity's own colour before it, and leaves the list empty.
        if (!runs->empty() && runs->back().at == at) runs->pop_back();
        InlineColour before = runs->empty() ? InlineColour{0, InlineColour::Kind::entity, 0} : runs->back();
        if (before.kind != kind || before.value != value) runs->push_back(current);
    }

private:
    std::vector<InlineColour>* runs;
    InlineColour current = {0, InlineColour::Kind::entity, 0};
    std::vector<InlineColour> outer;
};

// The number of \C or \c up to its ';'.
int32_t colourArgument(std::string_view text, size_t at) {
    size_t end = text.find(';', at);
    // Copied because strtol needs a terminated string; an argument without digits gives 0.
    std::string digits(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace

std::string plainTextOfMtext(std::string_view value, std::vector<InlineColour>* colours) {
    std::string text = utf8FromDxf(value);
    std::string out;
    InlineColours colour(colours);
    for (size_t at = 0; at < text.size();) {
        char c = text[at];
        if (c == '{' || c == '}') {
            // Only bare braces get here; an escaped one is consumed with its backslash further
            // down.
            if (c == '{') colour.open();
            else colour.close(out.size());
            ++at;
            continue;
        }
        // A decoded character goes straight to the output, so %%123 writes a brace without opening
        // a group.
        if (size_t next = takePercentCode(text, at, out); next != at) {
            at = next;
            continue;
        }
        if (c == '^' && at + 1 < text.size()) {
            char next = text[at + 1];
            if (next == 'J' || next == 'M' || next == 'I') {
                out += next == 'J' ? '\n' : ' ';
                at += 2;
                continue;
            }
        }
        // A backslash that ends the text is copied as written, which also keeps the read of the
        // command letter within bounds.
        if (c != '\\' || at + 1 == text.size()) {
            at = copyCharacter(text, at, out);
            continue;
        }
        char command = text[at + 1];
        // From here `at` is just past the command letter, where an argument would begin.
        at += 2;
        switch (command) {
        case 'P': case 'X': case 'N': out += '\n'; break;
        case '~': out += ' '; break;
        case '\\': case '{': case '}': out += command; break;
        case 'S': at = takeStack(text, at, out); break;
        // Steps back to the U, where takeUnicode starts.
        case 'U': at = takeUnicode(text, at - 1, out); break;
        case 'M':  // \M+nXXXX: a character of an Asian code page, which has no glyph here
            if (text.substr(at, 1) == "+" && at + 6 <= text.size()) {
                out += '?';
                at += 6;
            } else {
                out += "\\M";
            }
            break;
        case 'C': case 'c':
            // The colour starts at the next byte to be written: "a\C1;b" records index 1 at byte
            // 1. The argument is read before skipArgument moves `at` past it.
            colour.set(out.size(), command == 'C' ? InlineColour::Kind::index : InlineColour::Kind::rgb,
                       colourArgument(text, at));
            at = skipArgument(text, at);
            break;
        case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'p':
            at = skipArgument(text, at);
            break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
        default:  // not a command: the characters as written
            out += '\\';
            // Back onto the letter itself, so the next round handles it as text and copies a
            // multi-byte character whole.
            at -= 1;
            break;
        }
    }
    return out;
}
