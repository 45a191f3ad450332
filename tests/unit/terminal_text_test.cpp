// Names from files on their way to a terminal: what the terminal would take as a command is
// written out, printable text (UTF-8 included) stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_text.h"

namespace {

TEST(TerminalText, ControlBytesAreWrittenOutAndTextStays) {
    const struct {
        std::string given, printed;
    } cases[] = {
        {"walls", "walls"},
        {"d\xc3\xbcm \xe2\x82\xac", "d\xc3\xbcm \xe2\x82\xac"},        // UTF-8 stays
        {"\x1b]2;owned\x07.bmp", "\\x1b]2;owned\\x07.bmp"},           // a title change
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b" "31m", "csi\\xc2\\x9b31m"},                  // C1 as UTF-8
        {"csi\x9b" "31m", "csi\\x9b31m"},                           // C1 as a lone byte
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},                           // just past C1
        {"back\\x1b", "back\\\\x1b"},                               // no forged escape
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\xc2", "\\xc2"},                                          // cut at the end
    };
    for (const auto& c : cases) EXPECT_EQ(platform::terminalText(c.given), c.printed) << c.printed;
}

}  // namespace
