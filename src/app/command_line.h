// The command lines of the three programs: the options each takes, its usage text, and what
// --help, --version and a wrong command line print and end with.
#pragma once

#include <cstdio>
#include <string>

enum class Program { viewer, inspect, render };

struct CommandLine {
    enum class Action { run, help, version, wrong };
    Action action = Action::run;
    std::string problem;  // wrong: what was wrong, in a few words for the user

    // The FOLDER or MODEL as given; empty when none was.
    std::string target;

    // plexara-inspect
    bool modelOnly = false;
    bool faces = false;

    // plexara-render
    long frames = 1;
    double fps = 60;
    std::string input;
    bool trace = false;
    bool quickFirst = false;  // plexara-render: the first frame drawn as the viewer draws it
    std::string out;
};

// Reads the arguments left to right; the first --help, --version or mistake decides.
CommandLine parseCommandLine(Program program, int argc, const char* const* argv);

// For any action but run: prints the usage text or the version on out, or the problem and the
// usage line on err, and returns the exit status (0, 0, 2).
int answerCommandLine(Program program, const CommandLine& line, FILE* out, FILE* err);

// A tool's target is a scene folder when it is a directory, or when none is given (the current
// folder); anything else is a model file.
bool targetIsSceneFolder(const CommandLine& line);
// A tool's start on its target: into the scene folder, or the model named in Files. False, after
// saying why on err, when the folder cannot be entered.
bool enterTarget(Program program, const CommandLine& line, FILE* err);
