// Win32 backend: UTF-8, the program's text, to and from UTF-16, the system's.
//
// Implements: the two conversions; null converts to an empty text.
// Does not: fail: bytes that are not UTF-8 become U+FFFD, as the system converts them.
#include "platform/win32/backend.h"

namespace platform::win32 {

std::wstring wide(const char* utf8) {
    if (!utf8 || !*utf8) return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

std::string utf8(const wchar_t* wide) {
    if (!wide || !*wide) return std::string();
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

}  // namespace platform::win32
