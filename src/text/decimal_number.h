// Decimal numbers of DXF value lines, read the way the C library reads them, but limited to
// decimal notation and independent of the locale.
//
// Contract: text is NUL-terminated; reading stops at the first character that does not fit.
// Safe on any input.
#pragma once

#include <cstdint>

// atoi's reading (leading white space, optional sign, digits; none gives 0), saturating at the
// int32 limits instead of overflowing.
int32_t parseDecimalInteger(const char* text);
int32_t parseDecimalInteger(const char* text, const char* end);  // the text [text, end)

// strtod's reading of a decimal number (leading white space, optional sign, digits with an
// optional point and an optional exponent; no number gives 0; hexadecimal forms, inf and nan are
// no numbers), rounded correctly to double, then converted to float. Out of range gives
// ±infinity, underflow 0 or a denormal.
float parseDecimalFloat(const char* text);
float parseDecimalFloat(const char* text, const char* end);  // the text [text, end)

// The same reading kept as the correctly rounded double (parseDecimalFloat is this, then float).
double parseDecimalDouble(const char* text, const char* end);

