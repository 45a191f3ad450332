// What a TEXT, ATTRIB or MTEXT says, as plain UTF-8: the special characters written as %% codes
// decoded, and MTEXT's inline formatting (fonts, heights, colours, stacking, grouping braces)
// taken out, its paragraph breaks as line feeds.
//
// Contract: safe on any bytes; the result is always valid UTF-8 and holds no control character
// but the line feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file's bytes as UTF-8: UTF-8 as it stands (files of R2007 on are written so), else each
// byte from 128 up read as the Latin-1 character it names (older files' usual code pages agree
// with it on letters). Control characters become blanks.
std::string utf8FromDxf(std::string_view bytes);

// %%d (degree), %%p (plus-minus), %%c (diameter), %%% (percent), %%nnn (the character of that
// code); the underline, overline and strike toggles (%%u, %%o, %%k) drawn as nothing.
std::string decodePercentCodes(std::string_view text);

// A TEXT's or an ATTRIB's value: one line.
std::string plainTextOfText(std::string_view value);

// A colour MTEXT's formatting gives its text from byte `at` of the plain text on: a colour index
// (\C; 0 is BYBLOCK, 256 BYLAYER), a true colour (\c, red in the low byte), or the entity's own
// again (where the group that set another ends).
struct InlineColour {
    size_t at;
    enum class Kind : uint8_t { entity, index, rgb } kind;
    int32_t value;
};

// An MTEXT's value (its 3 chunks, then its 1): \P, \X, \N and ^J break the line; \~ is a blank;
// \\ \{ \} are the characters; \U+XXXX the character of that code; a stacked fraction \Sa^b;
// reads a/b; the commands with an argument up to ';' (\f \F \H \W \Q \T \A \C \c \p) and the
// toggles (\L \l \O \o \K \k) are left out, as are the braces that group them. The colours
// of \C and \c go to `colours`, when given, in the order of the text.
std::string plainTextOfMtext(std::string_view value, std::vector<InlineColour>* colours = nullptr);
