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

std::string programDataFolder() {
    if (holdsFontSheet(CURRENT_DATA_FOLDER)) return CURRENT_DATA_FOLDER;
    const std::string program = platform::executableFolder();
    if (program.empty()) return CURRENT_DATA_FOLDER;
    // Built but not installed: the files are where the build took them from.
    if (sameFolder(program, PLEXARA_BUILD_PROGRAM_FOLDER)) return PLEXARA_SOURCE_DATA_FOLDER;
    std::filesystem::path installed = program + PLEXARA_INSTALLED_DATA_FROM_PROGRAM;
    return installed.lexically_normal().string();
}

std::string fileNameOf(const std::string& path) {
#ifdef _WIN32
    size_t slash = path.find_last_of("/\\");  // Windows takes either separator
#else
    size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
