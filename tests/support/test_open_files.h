// The number of file descriptors the process holds, to show that a reader leaves none open.
#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>

// The C library's descriptors (the readers' files are among them): there is no /proc.
inline int openDescriptorCount() {
    int count = 0;
    for (int fd = 0; fd < 2048; ++fd)
        if (_get_osfhandle(fd) != -1) ++count;
    return count;
}
#else
inline int openDescriptorCount() {
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}
#endif
