// plexara: the viewer. Started from a folder that holds data/, or with a model file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "platform/platform.h"
#include "shell/main_loop.h"
#include "state/program_files.h"

int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(Program::viewer, argc, argv);
    if (line.action != CommandLine::Action::run)
        return answerCommandLine(Program::viewer, line, stdout, stderr);
    // A viewer nobody can see would only burn the processor until it is killed.
    const char* why = "";
    if (!platform::visibleDisplay(why)) {
        std::fprintf(stderr, "plexara: no display: %s; set DISPLAY or run under a desktop\n", why);
        return 1;
    }
    // A driver that would die inside its own code is told before the first context is made.
    if (!platform::readyForGraphics(why)) {
        std::fprintf(stderr, "plexara: %s\n", why);
        platform::messageBox(why, "Error", platform::Buttons::ok, platform::Icon::error,
                             platform::Owner::none);
        return 1;
    }
    if (!line.target.empty()) {
        openModel(line.target);
    } else if (!enterBundledSceneFolder()) {
        std::fprintf(stderr, "plexara: cannot enter the bundled scene's folder: %s\n", std::strerror(errno));
        return 1;
    }
    return WinMain(platform::moduleInstance(), nullptr, "", 0);
}
