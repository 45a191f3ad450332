#include "render/screenshot.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "image/png_file.h"
#include "platform/files.h"
#include "render/viewer.h"
#include "state/program_files.h"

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

FILE* createScreenshotFile(const std::string& stem, std::string& name) {
    // Created exclusively, so that another viewer saving at the same moment takes the next number.
    for (int number = 1; number <= SCREENSHOT_NUMBER_LIMIT; ++number) {
        name = stem + "-" + std::to_string(number) + ".png";
        if (FILE* file = platform::createNewFile(name.c_str())) return file;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

void Viewer::saveScreenshot() {
    const std::vector<unsigned char> pixels = readBackBuffer(viewportWidth, viewportHeight);
    std::string name;
    FILE* file = createScreenshotFile(screenshotStem(Files.openedModel), name);
    if (!file) {
        const std::string why = "Picture not saved: cannot create " + name + ": " + std::strerror(errno);
        std::fprintf(stderr, "plexara: %s\n", why.c_str());
        messages.show(why, FAILURE_SECONDS, SCREENSHOT_TOPIC);
        return;
    }
    bool written = writePng(file, viewportWidth, viewportHeight, pixels);
    if (std::fclose(file) != 0) written = false;
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    if (!written) {
        // Half a picture under the name would pass for a whole one.
        std::remove(name.c_str());
        const std::string why = "Picture not saved: cannot write " + name + " in " + folder;
        std::fprintf(stderr, "plexara: %s\n", why.c_str());
        messages.show(why, FAILURE_SECONDS, SCREENSHOT_TOPIC);
        return;
    }
    std::fprintf(stderr, "plexara: saved %s/%s\n", folder.c_str(), name.c_str());
    messages.show("Saved " + name + " in " + folder, SAVED_SECONDS, SCREENSHOT_TOPIC);
}
