// A message box as the program asked for it, kept instead of shown: what the tools print and
// the test double records.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

struct RecordedBox {
    std::string text;
    std::string caption;
    Buttons buttons;
    Icon icon;
    Owner owner;
};

// What a box gets when nobody is there to answer: OK, or No to a question, as Escape would.
inline Answer unattendedAnswer(Buttons buttons) {
    return buttons == Buttons::yesNo ? Answer::no : Answer::ok;
}

}  // namespace platform
