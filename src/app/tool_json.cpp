#include "app/tool_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

nlohmann::ordered_json floatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    bool negativeZero = value == 0.0f && std::signbit(value);
    if (negativeZero) return -0.0;
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0f)
        return static_cast<int64_t>(value);
    // The double nearest to the float's shortest text prints as that same text.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}
