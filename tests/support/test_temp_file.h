// A file of given bytes under the system's temp folder, removed with the object; its name is
// unique in the process and ends in the given extension (the decoders do not look at it).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFile {
public:
    TempFile(const std::vector<uint8_t>& bytes, const std::string& extension) {
        static int counter = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("plexara_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + extension))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};
