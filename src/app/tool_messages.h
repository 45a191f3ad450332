// Message boxes of the tools: recorded instead of shown, questions answered No, and written out
// as JSON objects {"text","caption","buttons","icon","owner"}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/recorded_box.h"

using platform::RecordedBox;

// From now on every box is recorded, in order, and none is shown (a record started again begins
// empty).
void startRecordingMessages();
const std::vector<RecordedBox>& recordedMessages();

nlohmann::ordered_json messageToJson(const RecordedBox& message);
std::string messageToJsonLine(const RecordedBox& message);  // one line, no line feed
