// readSettings on arbitrary bytes as data/init.txt.
#include "fuzz_input_file.h"
#include "state/flags.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("data/init.txt", data, size);
    Settings = StartupSettings();
    fullscreen = true;
    useEnglish = 1;
    bool ask = readSettings();
    (void)ask;
    if (Settings.width == 0 || Settings.height == 0 || Settings.colorBits == 0) std::abort();
    return 0;
}
