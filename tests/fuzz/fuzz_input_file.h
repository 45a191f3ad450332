// Gives each fuzz input to a reader the way users do: as a file under data/ of a folder of its
// own (made once per process and entered, since the readers open relative paths).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline void writeFuzzInput(const char* relativePath, const uint8_t* data, size_t size) {
    static const bool entered = [] {
        char folder[] = "/tmp/plexara-fuzz-XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0 || mkdir("data", 0700) != 0) std::abort();
        return true;
    }();
    (void)entered;
    FILE* file = std::fopen(relativePath, "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}
