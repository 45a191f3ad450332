// Message boxes of the tools: recorded instead of shown, questions answered No, and written out
// as JSON objects {"text","caption","buttons","icon","owner"}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/platform.h"

struct RecordedMessage {
    std::string text;
    std::string caption;
    platform::Buttons buttons;
    platform::Icon icon;
    platform::Owner owner;
};

// From now on every box is recorded, in order, and none is shown.
void startRecordingMessages();
const std::vector<RecordedMessage>& recordedMessages();
void clearRecordedMessages();

nlohmann::ordered_json messageToJson(const RecordedMessage& message);
std::string messageToJsonLine(const RecordedMessage& message);  // one line, no line feed
