// The three programs' command lines: what each argument list chooses, what it prints on which
// stream, and the exit status it ends with.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_temp_folder.h"

namespace {

using Action = CommandLine::Action;

CommandLine parse(Program program, std::vector<const char*> args) {
    args.insert(args.begin(), "program");
    return parseCommandLine(program, static_cast<int>(args.size()), args.data());
}

std::string contents(FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

struct Answer {
    int status;
    std::string out;
    std::string err;
};

Answer answer(Program program, const CommandLine& line) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Answer result;
    result.status = answerCommandLine(program, line, out, err);
    result.out = contents(out);
    result.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

struct Row {
    const char* name;
    Program program;
    std::vector<const char*> args;
    Action action;
    int status;          // for an action other than run
    const char* stream;  // "out" or "err": where the answer goes
    const char* says;    // a piece of the answer
};

class CommandLineAnswer : public testing::TestWithParam<Row> {};

TEST_P(CommandLineAnswer, ChoosesPrintsOnOneStreamAndEnds) {
    const Row& row = GetParam();
    CommandLine line = parse(row.program, row.args);
    ASSERT_EQ(line.action, row.action);
    if (row.action == Action::run) return;
    Answer got = answer(row.program, line);
    EXPECT_EQ(got.status, row.status);
    const std::string& used = std::string(row.stream) == "out" ? got.out : got.err;
    const std::string& unused = std::string(row.stream) == "out" ? got.err : got.out;
    EXPECT_NE(used.find(row.says), std::string::npos) << used;
    EXPECT_EQ(unused, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLineAnswer,
    testing::Values(
        Row{"ViewerNothing", Program::viewer, {}, Action::run, 0, "", ""},
        Row{"ViewerModel", Program::viewer, {"house.dxf"}, Action::run, 0, "", ""},
        Row{"ViewerHelp", Program::viewer, {"--help"}, Action::help, 0, "out", "usage: plexara [OPTIONS] [MODEL]"},
        Row{"ViewerHelpAfterModel", Program::viewer, {"house.dxf", "--help"}, Action::help, 0, "out", "Keys:"},
        Row{"ViewerVersion", Program::viewer, {"--version"}, Action::version, 0, "out", "plexara " PLEXARA_TEST_VERSION "\n"},
        Row{"ViewerUnknown", Program::viewer, {"--fullscreen"}, Action::wrong, 2, "err", "unknown option --fullscreen"},
        Row{"ViewerToolOption", Program::viewer, {"--faces"}, Action::wrong, 2, "err", "usage: plexara [OPTIONS] [MODEL]"},
        Row{"ViewerShortOption", Program::viewer, {"-h"}, Action::wrong, 2, "err", "unknown option -h"},
        Row{"ViewerTwoModels", Program::viewer, {"a.dxf", "b.dxf"}, Action::wrong, 2, "err", "more than one FOLDER or MODEL: b.dxf"},
        Row{"ViewerEmptyArgument", Program::viewer, {""}, Action::wrong, 2, "err", "an empty argument"},
        Row{"ViewerFirstMistakeWins", Program::viewer, {"--bad", "--help"}, Action::wrong, 2, "err", "--bad"},
        Row{"ViewerFirstHelpWins", Program::viewer, {"--help", "--bad"}, Action::help, 0, "out", "--version"},
        Row{"InspectBoth", Program::inspect, {"--model-only", "--faces", "scene"}, Action::run, 0, "", ""},
        Row{"InspectHelp", Program::inspect, {"--help"}, Action::help, 0, "out",
            "usage: plexara-inspect [--model-only] [--faces] [FOLDER|MODEL]"},
        Row{"InspectVersion", Program::inspect, {"--version"}, Action::version, 0, "out", "plexara-inspect " PLEXARA_TEST_VERSION},
        Row{"InspectRenderOption", Program::inspect, {"--trace"}, Action::wrong, 2, "err", "usage: plexara-inspect"},
        Row{"RenderAll", Program::render,
            {"--frames", "3", "--fps", "12.5", "--input", "in.txt", "--trace", "--out", "a.png", "m.dxf"},
            Action::run, 0, "", ""},
        Row{"RenderHelp", Program::render, {"--help"}, Action::help, 0, "out", "[--out FILE.png] [--quick-first] [FOLDER|MODEL]"},
        Row{"RenderValueMissing", Program::render, {"--frames"}, Action::wrong, 2, "err", "--frames needs N"},
        Row{"RenderFramesZero", Program::render, {"--frames", "0"}, Action::wrong, 2, "err", "--frames cannot be 0"},
        Row{"RenderFramesTooMany", Program::render, {"--frames", "100000001"}, Action::wrong, 2, "err", "--frames"},
        Row{"RenderFramesNotANumber", Program::render, {"--frames", "3x"}, Action::wrong, 2, "err", "--frames"},
        Row{"RenderFpsNegative", Program::render, {"--fps", "-1"}, Action::wrong, 2, "err", "--fps cannot be -1"},
        Row{"RenderFpsNotANumber", Program::render, {"--fps", "nan"}, Action::wrong, 2, "err", "--fps"},
        Row{"RenderFpsHuge", Program::render, {"--fps", "2e9"}, Action::wrong, 2, "err", "--fps"},
        Row{"RenderInspectOption", Program::render, {"--model-only"}, Action::wrong, 2, "err", "usage: plexara-render"}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(CommandLine, TakesEveryValueWhereTheProgramReadsIt) {
    CommandLine render = parse(Program::render, {"--frames", "3", "--fps", "12.5", "--input", "in.txt",
                                                 "--trace", "--out", "a.png", "m.dxf"});
    EXPECT_EQ(render.frames, 3);
    EXPECT_DOUBLE_EQ(render.fps, 12.5);
    EXPECT_EQ(render.input, "in.txt");
    EXPECT_TRUE(render.trace);
    EXPECT_EQ(render.out, "a.png");
    EXPECT_EQ(render.target, "m.dxf");

    CommandLine defaults = parse(Program::render, {});
    EXPECT_EQ(defaults.frames, 1);
    EXPECT_DOUBLE_EQ(defaults.fps, 60);
    EXPECT_FALSE(defaults.trace);
    EXPECT_EQ(defaults.target, "");

    CommandLine inspect = parse(Program::inspect, {"--faces", "scene"});
    EXPECT_FALSE(inspect.modelOnly);
    EXPECT_TRUE(inspect.faces);
    EXPECT_EQ(inspect.target, "scene");

    // A value that looks like an option is still the option's value.
    EXPECT_EQ(parse(Program::render, {"--out", "--trace"}).out, "--trace");
}

// The usage text is the one place a user learns the program: every option of its own, and for
// the viewer every key and both ways of starting.
TEST(CommandLine, HelpNamesEveryOptionAndTheViewersKeysAndStarts) {
    struct Expected {
        Program program;
        std::vector<const char*> pieces;
    };
    const Expected expected[] = {
        {Program::viewer,
         {"--help", "--version", "plexara  ", "plexara MODEL", "data/1.dxf", "share/plexara/data",
          "mouse", "Up arrow", "Down arrow", "Left / Right arrow", "Page Down / Page Up", "Shift",
          "  R ", "  L ", "Ctrl+L", "  P ", "  N ", "H (held)", "F1", "Escape", "mouse wheel", "F5",
          "F12", "dropped on the window", "Exit status"}},
        {Program::inspect, {"--model-only", "--faces", "--help", "--version", "Exit status"}},
        {Program::render,
         {"--frames N", "--fps F", "--input FILE", "--trace", "--out FILE.png", "--quick-first", "--help", "--version",
          "drop PATH", "Exit status"}},
    };
    for (const Expected& e : expected) {
        CommandLine line;
        line.action = Action::help;
        std::string help = answer(e.program, line).out;
        for (const char* piece : e.pieces)
            EXPECT_NE(help.find(piece), std::string::npos) << "missing \"" << piece << "\" in\n" << help;
    }
}

TEST(CommandLine, ADirectoryIsASceneFolderAnythingElseAModel) {
    TempFolder folder;
    folder.write("scene/data/init.txt", "");
    folder.write("house.dxf", "");
    struct Case {
        const char* target;
        bool sceneFolder;
    };
    for (Case c : {Case{"", true}, Case{"scene", true}, Case{"scene/", true}, Case{".", true},
                   Case{"house.dxf", false}, Case{"missing.dxf", false}, Case{"missing/", false}}) {
        CommandLine line;
        line.target = c.target;
        EXPECT_EQ(targetIsSceneFolder(line), c.sceneFolder) << c.target;
    }
}

}  // namespace
