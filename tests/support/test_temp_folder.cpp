#include "test_temp_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

TempFolder::TempFolder() {
    std::vector<char> current(4096);
    if (getcwd(current.data(), current.size())) previous = current.data();
    std::string pattern = (std::filesystem::temp_directory_path() / "plexara-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) folder = name.data();
    if (folder.empty() || chdir(folder.c_str()) != 0) std::abort();
}

TempFolder::~TempFolder() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) std::abort();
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
