// The number of file descriptors the process holds, to show that a reader leaves none open.
#pragma once

#include <filesystem>
#include <system_error>

inline int openDescriptorCount() {
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}
