// plexara: the viewer. Started from a folder that holds data/, or with a model file.
#include "platform/platform.h"
#include "shell/main_loop.h"
#include "state/program_files.h"

int main(int argc, char** argv) {
    if (argc > 1) Files.openedModel = argv[1];
    return WinMain(platform::moduleInstance(), nullptr, "", 0);
}
