// Routes every message box either to the installed sink (tools that record boxes) or to the
// backend's own box.
#include "platform/platform.h"

namespace platform {

namespace {
MessageBoxSink messageBoxSink = nullptr;
}

MessageBoxSink setMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink previous = messageBoxSink;
    messageBoxSink = sink;
    return previous;
}

Answer messageBox(const char* text, const char* caption, Buttons buttons, Icon icon, Owner owner) {
    if (messageBoxSink) return messageBoxSink(text, caption, buttons, icon, owner);
    return showSystemMessageBox(text, caption, buttons, icon, owner);
}

}  // namespace platform
