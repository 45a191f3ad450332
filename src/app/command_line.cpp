// The three programs' command lines, read by one table of options per program.
#include "app/command_line.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "state/program_files.h"
#include "platform/terminal_text.h"

namespace {

struct Option {
    const char* name;
    const char* value;  // the value's name in the usage text; null for a switch
    const char* meaning;
};

constexpr Option HELP = {"--help", nullptr, "print this text and exit"};
constexpr Option VERSION = {"--version", nullptr, "print the version and exit"};

constexpr Option VIEWER_OPTIONS[] = {HELP, VERSION};

constexpr Option INSPECT_OPTIONS[] = {
    {"--model-only", nullptr, "read the model alone: no display needed, no font, no textures"},
    {"--faces", nullptr, "list every face's corners and normal"},
    HELP,
    VERSION,
};

constexpr Option RENDER_OPTIONS[] = {
    {"--frames", "N", "draw N frames (default 1)"},
    {"--fps", "F", "move the clock 1/F seconds before each frame (default 60)"},
    {"--input", "FILE", "apply the events of the script FILE"},
    {"--trace", nullptr, "print one JSON line a frame on standard output"},
    {"--out", "FILE.png", "write the last frame as a PNG"},
    {"--quick-first", nullptr, "draw a model's first frame as the viewer does: its nearest part only"},
    HELP,
    VERSION,
};

struct ProgramText {
    const char* name;
    const char* synopsis;
    const char* about;  // between the usage line and the options
    const Option* options;
    size_t optionCount;
    const char* more;  // after the options
};

constexpr const char* VIEWER_ABOUT =
    "Flies a camera through a 3D model stored as a DXF text file.\n"
    "\n"
    "Two ways to start:\n"
    "  plexara            in a folder that holds data/: the scene data/1.dxf, with the\n"
    "                     settings data/init.txt and the letters data/font.bmp\n"
    "  plexara MODEL      opens the DXF file MODEL. Its layer images are looked up beside\n"
    "                     it, then in the data folder, which also gives init.txt and\n"
    "                     font.bmp: ./data/ when it holds font.bmp, else the program's own\n"
    "                     (<prefix>/share/plexara/data)\n";

constexpr const char* VIEWER_MORE =
    "Keys:\n"
    "  mouse                     turn and tilt\n"
    "  Up arrow, left button     move forward\n"
    "  Down arrow, right button  move back\n"
    "  Left / Right arrow        turn left / right\n"
    "  Page Down / Page Up       tilt up / down\n"
    "  Shift (held)              slow\n"
    "  R                         back to the start view\n"
    "  L                         lighting on/off\n"
    "  Ctrl+L                    help texts English / Slovak\n"
    "  P                         wire-frame on/off\n"
    "  N                         face normals on/off\n"
    "  H (held)                  help panel\n"
    "  F1                        full-screen / window\n"
    "  Escape                    quit\n"
    "\n"
    "With a model opened (MODEL, or a file dropped on the window):\n"
    "  mouse wheel               faster (away from you) / slower, 1.25 times a notch\n"
    "  F5                        read the file again; the view stays\n"
    "  F12                       save the picture in the current folder: house-1.png,\n"
    "                            house-2.png, ... for house.dxf, never over a file\n"
    "  a file dropped on the window opens it (in place of the scene too). The model is read\n"
    "  again by itself when its file changes and then stays unchanged for a moment; a file\n"
    "  that cannot be read keeps the model shown and the overlay says why.\n"
    "\n"
    "Exit status: 0 closed; 1 MODEL cannot be opened or read; 2 a wrong command line.\n";

constexpr const char* INSPECT_ABOUT =
    "Reads what the viewer reads at its start, with the viewer's own code, and prints it as one\n"
    "JSON object: the settings, the layer table, whether the scene failed and every message the\n"
    "viewer would have shown. FOLDER (a directory, default the current folder) is a scene\n"
    "folder: FOLDER/data/init.txt and FOLDER/data/1.dxf. MODEL (a file) is an opened model, with\n"
    "the settings of the program's data folder.\n";

constexpr const char* INSPECT_MORE =
    "Exit status: 0 done; 1 the folder is missing or MODEL cannot be opened or read; 2 a wrong\n"
    "command line; 3 no display (use --model-only).\n";

constexpr const char* RENDER_ABOUT =
    "Draws frames of a scene folder (FOLDER, a directory, default the current folder) or of the\n"
    "DXF file MODEL in a hidden window, with the viewer's own code, on a clock that moves only\n"
    "by --fps and a pointer that moves only by the script. Message boxes are printed as JSON\n"
    "lines on standard error and answered OK, or No to a question.\n";

constexpr const char* RENDER_MORE =
    "Script lines: FRAME EVENT ARGS, applied before frame FRAME (from 0): keydown KEY, keyup\n"
    "KEY, lbuttondown, lbuttonup, rbuttondown, rbuttonup, pointer X Y, size W H, drop PATH (a\n"
    "file or folder dropped on the window: the rest of the line); # starts a comment.\n"
    "\n"
    "Exit status: 0 all frames drawn; 1 the scene or MODEL could not be made, or the PNG not\n"
    "written; 2 a wrong command line or script line.\n";

template <size_t N>
constexpr ProgramText text(const char* name, const char* synopsis, const char* about,
                           const Option (&options)[N], const char* more) {
    return {name, synopsis, about, options, N, more};
}

ProgramText textOf(Program program) {
    switch (program) {
    case Program::inspect:
        return text("plexara-inspect", "[--model-only] [--faces] [FOLDER|MODEL]", INSPECT_ABOUT,
                    INSPECT_OPTIONS, INSPECT_MORE);
    case Program::render:
        return text("plexara-render",
                    "[--frames N] [--fps F] [--input FILE] [--trace] [--out FILE.png] "
                    "[--quick-first] [FOLDER|MODEL]",
                    RENDER_ABOUT, RENDER_OPTIONS, RENDER_MORE);
    case Program::viewer:
        break;
    }
    return text("plexara", "[OPTIONS] [MODEL]", VIEWER_ABOUT, VIEWER_OPTIONS, VIEWER_MORE);
}

const Option* findOption(const ProgramText& program, const std::string& name) {
    for (size_t i = 0; i < program.optionCount; ++i)
        if (name == program.options[i].name) return &program.options[i];
    return nullptr;
}

bool readCount(const char* text, long& count) {
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    return !*end && count >= 1 && count <= 100000000;
}

bool readRate(const char* text, double& rate) {
    char* end = nullptr;
    rate = std::strtod(text, &end);
    return !*end && rate > 0 && rate <= 1e9;
}

// Takes a known option into line; false when its value is not one the option can take.
bool take(CommandLine& line, const std::string& name, const char* value) {
    if (name == "--help") line.action = CommandLine::Action::help;
    if (name == "--version") line.action = CommandLine::Action::version;
    if (name == "--model-only") line.modelOnly = true;
    if (name == "--faces") line.faces = true;
    if (name == "--trace") line.trace = true;
    if (name == "--quick-first") line.quickFirst = true;
    if (name == "--input") line.input = value;
    if (name == "--out") line.out = value;
    if (name == "--frames") return readCount(value, line.frames);
    if (name == "--fps") return readRate(value, line.fps);
    return true;
}

CommandLine wrong(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::wrong;
    line.problem = std::move(problem);
    return line;
}

void printOptions(const ProgramText& program, FILE* out) {
    std::fprintf(out, "Options:\n");
    for (size_t i = 0; i < program.optionCount; ++i) {
        const Option& option = program.options[i];
        std::string left = option.name;
        if (option.value) left += std::string(" ") + option.value;
        std::fprintf(out, "  %-18s %s\n", left.c_str(), option.meaning);
    }
}

}  // namespace

CommandLine parseCommandLine(Program program, int argc, const char* const* argv) {
    const ProgramText known = textOf(program);
    CommandLine line;
    for (int i = 1; i < argc && line.action == CommandLine::Action::run; ++i) {
        const std::string arg = argv[i];
        if (arg.empty()) return wrong("an empty argument");
        if (arg[0] != '-') {
            if (!line.target.empty()) return wrong("more than one FOLDER or MODEL: " + arg);
            line.target = arg;
            continue;
        }
        const Option* option = findOption(known, arg);
        if (!option) return wrong("unknown option " + arg);
        const char* value = nullptr;
        if (option->value) {
            if (i + 1 >= argc) return wrong(arg + " needs " + option->value);
            value = argv[++i];
        }
        if (!take(line, arg, value)) return wrong(arg + " cannot be " + value);
    }
    return line;
}

int answerCommandLine(Program program, const CommandLine& line, FILE* out, FILE* err) {
    const ProgramText known = textOf(program);
    switch (line.action) {
    case CommandLine::Action::help:
        std::fprintf(out, "usage: %s %s\n\n%s\n", known.name, known.synopsis, known.about);
        printOptions(known, out);
        std::fprintf(out, "\n%s", known.more);
        return 0;
    case CommandLine::Action::version:
        std::fprintf(out, "%s %s\n", known.name, PLEXARA_VERSION);
        return 0;
    case CommandLine::Action::wrong:
    case CommandLine::Action::run:
        break;
    }
    std::fprintf(err, "%s: %s\nusage: %s %s\n(%s --help tells more)\n", known.name,
                 platform::terminalText(line.problem).c_str(), known.name, known.synopsis, known.name);
    return 2;
}

bool targetIsSceneFolder(const CommandLine& line) {
    std::error_code error;
    return line.target.empty() || std::filesystem::is_directory(line.target, error);
}

bool enterTarget(Program program, const CommandLine& line, FILE* err) {
    if (!targetIsSceneFolder(line)) {
        openModel(line.target);
        return true;
    }
    const char* folder = line.target.empty() ? "." : line.target.c_str();
    if (chdir(folder) == 0) return true;
    std::fprintf(err, "%s: cannot enter the folder %s\n", textOf(program).name,
                 platform::terminalText(folder).c_str());
    return false;
}
