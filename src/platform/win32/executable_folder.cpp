// Win32 backend: where the program's executable is.
//
// Implements: the executable's folder from GetModuleFileNameW, in UTF-8 with '/' between its
// names (Windows takes both separators; the program appends its own with '/'), asked once.
// Does not: follow links to the executable: Windows starts the file itself.
#include <algorithm>
#include <vector>

#include "platform/win32/backend.h"

namespace platform {

const char* executableFolder() {
    static const std::string folder = [] {
        std::vector<wchar_t> path(MAX_PATH);
        for (;;) {
            DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) return std::string();
            if (length < path.size()) break;
            path.resize(path.size() * 2);  // a long path: the name was cut
        }
        std::string text = win32::utf8(path.data());
        std::replace(text.begin(), text.end(), '\\', '/');
        size_t slash = text.find_last_of('/');
        return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    }();
    return folder.c_str();
}

}  // namespace platform
