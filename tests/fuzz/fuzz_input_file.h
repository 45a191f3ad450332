// Gives each fuzz input to a reader the way users do: as a file under data/ of a folder of its
// own. One folder per process, made at the first input and entered (the readers open relative
// paths), removed when the process ends; folders that processes killed on the way (a crash, a
// timeout) left behind are removed by the next one, so that a long run leaves none.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzz_input {

constexpr const char* PREFIX = "plexara-fuzz-";

inline std::string temporaryRoot() {
    const char* root = std::getenv("TMPDIR");
    return root && *root ? root : "/tmp";
}

inline std::string& ownFolder() {
    static std::string folder;
    return folder;
}

inline void removeOwnFolder() {
    std::error_code error;
    if (!ownFolder().empty()) std::filesystem::remove_all(ownFolder(), error);
}

// plexara-fuzz-PID-XXXXXX of a process that is no longer there.
inline void removeAbandoned() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryRoot(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(PREFIX, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + std::strlen(PREFIX), nullptr, 10);
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

inline void enterOwnFolder() {
    removeAbandoned();
    std::string folder = temporaryRoot() + "/" + PREFIX + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0 || mkdir("data", 0700) != 0) std::abort();
    ownFolder() = folder;
    std::atexit(removeOwnFolder);
}

}  // namespace fuzz_input

inline void writeFuzzInput(const char* relativePath, const uint8_t* data, size_t size) {
    static const bool entered = [] {
        fuzz_input::enterOwnFolder();
        return true;
    }();
    (void)entered;
    FILE* file = std::fopen(relativePath, "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}
