#include "state/program_files.h"

#include <filesystem>
#include <system_error>

#include "platform/platform.h"

ProgramFiles Files;

namespace {

constexpr const char* CURRENT_DATA_FOLDER = "data/";

bool holdsFontSheet(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder + "font.bmp", error);
}

// By identity, not by spelling: either path may go through a symbolic link.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

void openModel(const std::string& path) {
    Files.openedModel = path;
    Files.dataFolder = programDataFolder();
}

namespace {

// The data folder that came with the program, "" when the system cannot tell where that is.
std::string bundledDataFolder() {
    const std::string program = platform::executableFolder();
    if (program.empty()) return "";
    // Built but not installed: the files are where the build took them from.
    if (sameFolder(program, PLEXARA_BUILD_PROGRAM_FOLDER)) return PLEXARA_SOURCE_DATA_FOLDER;
    std::filesystem::path installed = program + PLEXARA_INSTALLED_DATA_FROM_PROGRAM;
    return installed.lexically_normal().string();
}

}  // namespace

bool enterBundledSceneFolder() {
    // Anything named data, even a broken link or a file, is the user's: today's start stands.
    std::error_code error;
    if (std::filesystem::symlink_status("data", error).type() != std::filesystem::file_type::not_found)
        return true;
    const std::string folder = bundledDataFolder();
    if (folder.empty()) return true;
    // The scene names its files as data/...: its folder's parent becomes the current folder.
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path().parent_path();
    std::filesystem::current_path(parent, error);
    return !error;
}

std::string programDataFolder() {
    if (holdsFontSheet(CURRENT_DATA_FOLDER)) return CURRENT_DATA_FOLDER;
    const std::string folder = bundledDataFolder();
    return folder.empty() ? CURRENT_DATA_FOLDER : folder;
}

std::string fileNameOf(const std::string& path) {
#ifdef _WIN32
    size_t slash = path.find_last_of("/\\");  // Windows takes either separator
#else
    size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
