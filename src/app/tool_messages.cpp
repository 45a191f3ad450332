#include "app/tool_messages.h"

namespace {

std::vector<RecordedBox> messages;

platform::Answer recordMessage(const char* text, const char* caption, platform::Buttons buttons,
                               platform::Icon icon, platform::Owner owner) {
    messages.push_back({text ? text : "", caption ? caption : "", buttons, icon, owner});
    return platform::unattendedAnswer(buttons);
}

const char* buttonsName(platform::Buttons b) { return b == platform::Buttons::yesNo ? "yesno" : "ok"; }

const char* iconName(platform::Icon icon) {
    switch (icon) {
        case platform::Icon::information: return "information";
        case platform::Icon::warning: return "warning";
        case platform::Icon::error: return "error";
        case platform::Icon::question: return "question";
        default: return "none";
    }
}

const char* ownerName(platform::Owner owner) {
    switch (owner) {
        case platform::Owner::window: return "window";
        case platform::Owner::focus: return "focus";
        default: return "none";
    }
}

}  // namespace

void startRecordingMessages() {
    messages.clear();
    platform::setMessageBoxSink(recordMessage);
}
const std::vector<RecordedBox>& recordedMessages() { return messages; }

nlohmann::ordered_json messageToJson(const RecordedBox& m) {
    nlohmann::ordered_json json;
    json["text"] = m.text;
    json["caption"] = m.caption;
    json["buttons"] = buttonsName(m.buttons);
    json["icon"] = iconName(m.icon);
    json["owner"] = ownerName(m.owner);
    return json;
}

// Texts that are not valid UTF-8 (a caption cut from a layer name) are replaced, not refused.
std::string messageToJsonLine(const RecordedBox& m) {
    return messageToJson(m).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
