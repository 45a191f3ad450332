// Text from files (layer names, file names, a reader's reasons) on its way to a terminal.
// Control bytes in it would be taken by the terminal as commands (a title change, a cleared
// screen, keys fed back to the shell), so they are written out as \xNN; printable UTF-8 stays.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// C0 controls, DEL, the C1 controls (U+0080 to U+009F) and bytes that are no UTF-8 as \xNN,
// and a backslash as "\\" so that the escapes cannot be forged; everything else as it is.
std::string terminalText(std::string_view text);

}  // namespace platform
