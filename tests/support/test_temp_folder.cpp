#include "test_temp_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::string makeTempFolder() {
#ifdef _WIN32
    // No mkdtemp: the first free name of this process's.
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000000; ++attempt) {
        std::filesystem::path name =
            base / ("plexara-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
        std::error_code error;
        if (std::filesystem::create_directory(name, error)) return name.string();
    }
    return std::string();
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "plexara-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
#endif
}

}  // namespace

TempFolder::TempFolder() {
    std::error_code error;
    previous = std::filesystem::current_path(error).string();
    folder = makeTempFolder();
    if (folder.empty()) std::abort();
    std::filesystem::current_path(folder, error);
    if (error) std::abort();
}

TempFolder::~TempFolder() {
    std::error_code error;
    if (!previous.empty()) std::filesystem::current_path(previous, error);
    if (error) std::abort();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void TempFolder::write(const std::string& relativePath, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(folder) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    FILE* file = std::fopen(full.string().c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
