// Numbers of the model in the tools' JSON output.
#pragma once

#include <nlohmann/json.hpp>

// The shortest text that reads back to the same float; integral values as integers; an
// infinity or NaN as the string "inf", "-inf" or "nan".
nlohmann::ordered_json floatToJson(float value);
