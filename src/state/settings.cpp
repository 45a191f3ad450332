// Startup settings: "data/init.txt", one name=value per line, "/" starting a comment.
#include "state/settings.h"

#include "platform/files.h"
#include "state/flags.h"
#include "state/program_files.h"
#include "text/decimal_number.h"

StartupSettings Settings;

namespace {

constexpr int LINE_CAPACITY = 100;

void toLowerCase(char* text) {
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

bool equals(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Returns true when this line asks for the full-screen question.
bool applyFullscreen(const char* value) {
    switch (value[0]) {
        case 'A': case 'a': case 'Y': case 'y': fullscreen = true; return false;
        case 'N': case 'n': fullscreen = false; return false;
        case 'M': case 'm': return true;
        default: return false;
    }
}

void applyLanguage(int n) {
    if (n == 0) useEnglish = 1;
    if (n == 1) useEnglish = 0;
}

}  // namespace

bool splitSettingsLine(char* line, FILE* file, char* key, char* value, int capacity) {
    if (!std::fgets(line, capacity, file)) {
        line[0] = '\0';
        return false;
    }
    int keyLength = 0;
    int valueLength = 0;
    bool inValue = false;
    for (const char* c = line; *c && *c != '\n' && *c != '/'; ++c) {
        if (*c == ' ' || *c == '\t') continue;
        if (*c == '=') {
            inValue = true;
            continue;
        }
        if (inValue)
            value[valueLength++] = *c;
        else
            key[keyLength++] = *c;
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    return true;
}

bool readSettings() {
    FILE* file = platform::openRegularFile(dataFile("init.txt").c_str());
    // A model the user named starts without questions, in a window, unless the file asks.
    if (!file && modelOpened()) fullscreen = false;
    if (!file) return !modelOpened();
    bool ask = false;
    char line[LINE_CAPACITY];
    char key[LINE_CAPACITY];
    char value[LINE_CAPACITY];
    while (splitSettingsLine(line, file, key, value, LINE_CAPACITY)) {
        int n = parseDecimalInteger(value);
        toLowerCase(key);
        if (equals(key, "width"))
            Settings.width = n;
        else if (equals(key, "height"))
            Settings.height = n;
        else if (equals(key, "colorbit"))
            Settings.colorBits = n;
        else if (equals(key, "fullscreen"))
            ask = applyFullscreen(value) || ask;
        else if (equals(key, "language"))
            applyLanguage(n);
    }
    std::fclose(file);
    if (Settings.width == 0) Settings.width = 800;
    if (Settings.height == 0) Settings.height = 600;
    if (Settings.colorBits == 0) Settings.colorBits = 16;
    return ask;
}
