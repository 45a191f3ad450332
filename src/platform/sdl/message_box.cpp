// SDL backend: the system's message box.
//
// Implements: showSystemMessageBox as an SDL message box: UTF-8 texts, buttons left to right,
// Return picks Yes (or OK), Escape picks No (or OK); a box owned by the program's window, or
// by the window with the keyboard focus, gets that window as its parent. Where no box can be
// shown (no display), the caption and text go to standard error and the answer is OK, or No
// for a question, so a run without a display still ends the way a refused question does; the
// first such box also says why SDL could not show it. SDL draws its X11 box in a forked child
// process: that child is made to end with the program, so a killed viewer leaves no box behind;
// and while a box waits, SIGTERM and SIGINT end the program as they would any other, where
// SDL's own handlers would only queue a quit that nobody reads until the box is answered.
// Does not: show the icon's picture beyond SDL's three kinds (a question shows as information).
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/recorded_box.h"
#include "platform/sdl/backend.h"
#include "platform/terminal_text.h"

namespace platform {

namespace {

Uint32 boxFlags(Icon icon) {
    switch (icon) {
    case Icon::error: return SDL_MESSAGEBOX_ERROR;
    case Icon::warning: return SDL_MESSAGEBOX_WARNING;
    case Icon::information:
    case Icon::question: return SDL_MESSAGEBOX_INFORMATION;
    case Icon::none: break;
    }
    return 0;
}

SDL_Window* parentOf(Owner owner) {
    if (owner == Owner::none || !sdl::videoStarted()) return nullptr;
    if (owner == Owner::focus) {
        if (SDL_Window* focused = SDL_GetKeyboardFocus()) return focused;
    }
    Window* window = sdl::programWindow();
    // A parent that is not on screen would keep the box from being shown.
    return window && window->shown ? window->sdl : nullptr;
}

Answer fallback(const char* text, const char* caption, Buttons buttons, const char* why) {
    static bool reasonGiven = false;
    if (!reasonGiven) {
        std::fprintf(stderr, "plexara: no message box could be shown (%s); the messages follow here\n",
                     why && *why ? why : "no reason given");
        reasonGiven = true;
    }
    std::fprintf(stderr, "%s: %s\n", terminalText(caption ? caption : "").c_str(),
                 terminalText(text ? text : "").c_str());
    return unattendedAnswer(buttons);
}

// Set while SDL shows a box, so that only the box's own child process is tied to us.
volatile bool showingBox = false;
pid_t boxOwner = 0;

// Runs in any child forked while a box is being shown: it dies with the program (and at once
// if the program is already gone).
void tieChildToProgram() {
    if (!showingBox) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxOwner) _exit(1);
}

// The default action for the stop signals while a box is up, SDL's handlers again afterwards.
class StopSignalsEndTheProgram {
public:
    StopSignalsEndTheProgram() {
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(SIGTERM, &standard, &savedTerm);
        sigaction(SIGINT, &standard, &savedInt);
    }
    ~StopSignalsEndTheProgram() {
        sigaction(SIGTERM, &savedTerm, nullptr);
        sigaction(SIGINT, &savedInt, nullptr);
    }
    StopSignalsEndTheProgram(const StopSignalsEndTheProgram&) = delete;
    StopSignalsEndTheProgram& operator=(const StopSignalsEndTheProgram&) = delete;

private:
    struct sigaction savedTerm = {};
    struct sigaction savedInt = {};
};

void tieBoxProcessesOnce() {
    static bool tied = false;
    if (tied) return;
    pthread_atfork(nullptr, nullptr, tieChildToProgram);
    tied = true;
}

}  // namespace

Answer showSystemMessageBox(const char* text, const char* caption, Buttons buttons, Icon icon,
                            Owner owner) {
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(Answer::ok), "OK"}};
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(Answer::yes), "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(Answer::no), "No"}};
    bool question = buttons == Buttons::yesNo;
    SDL_MessageBoxData box = {};
    box.flags = boxFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parentOf(owner);
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? yesNoButtons : okButton;
    int pressed = -1;
    tieBoxProcessesOnce();
    boxOwner = getpid();
    int shown;
    {
        StopSignalsEndTheProgram stoppable;
        showingBox = true;
        shown = SDL_ShowMessageBox(&box, &pressed);
        showingBox = false;
    }
    if (shown != 0) return fallback(text, caption, buttons, SDL_GetError());
    // Closing the box without a button answers as Escape would.
    if (pressed < 0) return unattendedAnswer(buttons);
    return static_cast<Answer>(pressed);
}

}  // namespace platform
