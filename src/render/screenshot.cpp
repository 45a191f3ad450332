#include "render/screenshot.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "image/png_file.h"
#include "platform/files.h"
#include "render/viewer.h"
#include "state/program_files.h"
#include "platform/terminal_text.h"

namespace {

constexpr float SAVED_SECONDS = 4.0f;
constexpr float FAILURE_SECONDS = 10.0f;
constexpr const char* SCREENSHOT_TOPIC = "screenshot";

}  // namespace

std::string screenshotStem(const std::string& modelPath) {
    std::string stem = fileNameOf(modelPath);
    static const char ENDING[] = ".dxf";
    const size_t length = sizeof ENDING - 1;
    if (stem.size() >= length) {
        bool dxf = true;
        for (size_t i = 0; i < length; ++i) {
            const char c = stem[stem.size() - length + i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ENDING[i]) dxf = false;
        }
        if (dxf) stem.resize(stem.size() - length);
    }
    return stem.empty() ? "model" : stem;
}

FILE* createScreenshotFile(const std::string& stem, std::string& temporaryName) {
    // Hidden, and named after this process, so that two viewers never write into one file.
    const std::string base = "." + stem + "-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = base + (attempt ? "-" + std::to_string(attempt) : "") + ".png.part";
        if (FILE* file = platform::createNewFile(temporaryName.c_str())) return file;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

bool publishScreenshot(const std::string& temporaryName, const std::string& stem, std::string& name) {
    // Taken in one step, so that another viewer saving at the same moment takes the next number.
    for (int number = 1; number <= SCREENSHOT_NUMBER_LIMIT; ++number) {
        name = stem + "-" + std::to_string(number) + ".png";
        if (platform::publishNewFile(temporaryName.c_str(), name.c_str())) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

namespace {

std::string reasonOf(int error) { return error ? std::strerror(error) : "the system gave no reason"; }

void reportFailure(Viewer& viewer, const std::string& why) {
    std::fprintf(stderr, "plexara: %s\n", platform::terminalText(why).c_str());
    viewer.messages.show(why, FAILURE_SECONDS, SCREENSHOT_TOPIC);
}

}  // namespace

void Viewer::saveScreenshot() {
    const std::vector<unsigned char> pixels = readBackBuffer(viewportWidth, viewportHeight);
    const std::string stem = screenshotStem(Files.openedModel);
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    std::string temporaryName;
    FILE* file = createScreenshotFile(stem, temporaryName);
    if (!file) {
        reportFailure(*this, "Picture not saved: cannot create a file in " + folder + ": " + reasonOf(errno));
        return;
    }
    errno = 0;
    bool written = writePng(file, viewportWidth, viewportHeight, pixels);
    int why = errno;
    if (std::fclose(file) != 0) {
        if (written) why = errno;
        written = false;
    }
    std::string name;
    if (written && publishScreenshot(temporaryName, stem, name)) {
        std::fprintf(stderr, "plexara: saved %s/%s\n", platform::terminalText(folder).c_str(),
                     platform::terminalText(name).c_str());
        messages.show("Saved " + name + " in " + folder, SAVED_SECONDS, SCREENSHOT_TOPIC);
        return;
    }
    if (written) why = errno;
    std::remove(temporaryName.c_str());
    reportFailure(*this, "Picture not saved: cannot write it in " + folder + ": " + reasonOf(why));
}
