// plexara-render: draws frames of a folder's scene, or of a model file, with the viewer's own
// window layer, Viewer and frame, in a hidden window, on a clock that moves exactly 1/F seconds before each frame and
// a pointer that moves only by the input script (which may also drop files on the window).
// Optionally traces each frame as a JSON line and writes the last frame as a PNG.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/tool_json.h"
#include "app/tool_messages.h"
#include "image/png_file.h"
#include "app/tool_render_script.h"
#include "camera/camera.h"
#include "platform/platform.h"
#include "platform/tool_controls.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "shell/dropped_file.h"
#include "shell/gl_window.h"
#include "state/keys.h"
#include "shell/main_loop.h"
#include "state/program_files.h"
#include "state/settings.h"
#include "platform/terminal_text.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int EXIT_DRAWN = 0;
constexpr int EXIT_NO_SCENE = 1;
constexpr int EXIT_USAGE = 2;

// Boxes go to standard error as they come, answered as nobody would: OK, or No to a question.
platform::Answer printMessage(const char* text, const char* caption, platform::Buttons buttons,
                              platform::Icon icon, platform::Owner owner) {
    RecordedBox message = {text ? text : "", caption ? caption : "", buttons, icon, owner};
    std::fprintf(stderr, "%s\n", messageToJsonLine(message).c_str());
    std::fflush(stderr);
    return platform::unattendedAnswer(buttons);
}

Json vectorToJson(const Vec3& v) {
    return Json::array({floatToJson(v.x), floatToJson(v.y), floatToJson(v.z)});
}

Json traceLine(long frame, const Viewer& viewer) {
    Json json;
    json["frame"] = frame;
    json["fps"] = floatToJson(viewer.fps);
    json["fpsText"] = viewer.fpsText;
    json["lighting"] = viewer.lighting;
    json["wireframe"] = viewer.wireframe;
    json["showNormals"] = viewer.showNormals;
    json["useEnglish"] = useEnglish != 0;
    json["cursor"] = Json::array({viewer.cursorX, viewer.cursorY});
    Json camera;
    camera["position"] = vectorToJson(viewer.camera->position);
    camera["direction"] = vectorToJson(viewer.camera->direction);
    camera["up"] = vectorToJson(viewer.camera->up);
    camera["right"] = vectorToJson(viewer.camera->right);
    json["camera"] = camera;
    if (viewer.pickedThisFrame) {
        const Viewer::Picked& pick = viewer.lastPick;
        Json picked;
        picked["entity"] = pick.entity;
        picked["layer"] = pick.layer;
        picked["handle"] = pick.handle;
        picked["point"] = Json::array({pick.point[0], pick.point[1], pick.point[2]});
        json["pick"] = picked;
    }
    return json;
}

bool readScript(const std::string& path, std::vector<ScriptEvent>& events) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "plexara-render: cannot read %s\n", platform::terminalText(path).c_str());
        return false;
    }
    std::string error;
    if (parseInputScript(in, events, error)) return true;
    std::fprintf(stderr, "plexara-render: %s: %s\n", platform::terminalText(path).c_str(),
                 platform::terminalText(error).c_str());
    return false;
}

// Only the script speaks to the window: whatever the system queued is dropped unseen.
void dropSystemMessages() {
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
}

void applyEvents(const std::vector<ScriptEvent>& events, size_t& next, long frame) {
    for (; next < events.size() && events[next].frame == frame; ++next) {
        const ScriptEvent& event = events[next];
        if (event.pointer)
            platform::setCursorPos(event.x, event.y);
        else if (event.message == platform::WM_DROPFILES)
            windowProc(windowHandle, event.message, platform::makeDrop(event.path.c_str()), 0);
        else
            windowProc(windowHandle, event.message, event.wParam, event.lParam);
    }
}

bool writeFrame(const std::string& path) {
    platform::Rect client = {0, 0, 0, 0};
    platform::getClientRect(windowHandle, client);
    int width = client.right - client.left, height = client.bottom - client.top;
    std::string error;
    if (writePng(path, width, height, readBackBuffer(width, height), error)) return true;
    std::fprintf(stderr, "plexara-render: %s\n", platform::terminalText(error).c_str());
    return false;
}


}  // namespace

int main(int argc, char** argv) {
    CommandLine options = parseCommandLine(Program::render, argc, argv);
    if (options.action != CommandLine::Action::run)
        return answerCommandLine(Program::render, options, stdout, stderr);
    std::vector<ScriptEvent> events;
    if (!options.input.empty() && !readScript(options.input, events)) return EXIT_USAGE;
    // The picture's path and the dropped files' are taken from where we were started, not from
    // the scene's folder.
    if (!options.out.empty()) options.out = std::filesystem::absolute(options.out).string();
    for (ScriptEvent& event : events)
        if (!event.path.empty()) event.path = std::filesystem::absolute(event.path).string();
    if (!enterTarget(Program::render, options, stderr)) return EXIT_USAGE;
    const char* why = "";
    if (!platform::readyForGraphics(why)) {
        std::fprintf(stderr, "plexara-render: %s\n", why);
        return EXIT_NO_SCENE;
    }

    platform::setMessageBoxSink(printMessage);
    platform::setWindowsHidden(true);
    platform::useSteppedClock();
    instanceHandle = platform::moduleInstance();
    readSettings();  // never asks: the picture is always drawn in a window
    platform::useVirtualPointer(Settings.width / 2, Settings.height / 2);
    if (!createGlWindow(windowTitle().c_str(), Settings.width, Settings.height, Settings.colorBits, false))
        return EXIT_NO_SCENE;

    bool pictureWritten = true;
    size_t nextEvent = 0;
    for (long frame = 0; frame < options.frames; ++frame) {
        dropSystemMessages();
        applyEvents(events, nextEvent, frame);
        // A dropped file is opened before the frame it was dropped at, as the viewer opens it
        // between frames.
        if (!droppedFile.empty() && !openDroppedFile()) return EXIT_NO_SCENE;
        platform::advanceClock(1.0 / options.fps);
        // Every frame is a picture, unless the start is measured as the viewer makes it.
        currentViewer->frameBudget.quickFirstFrame = options.quickFirst;
        currentViewer->drawFrame();
        if (frame == options.frames - 1 && !options.out.empty())
            pictureWritten = writeFrame(options.out);
        platform::swapBuffers(deviceContext);
        if (options.trace) {
            std::printf("%s\n", traceLine(frame, *currentViewer).dump().c_str());
            std::fflush(stdout);  // a reader may follow the frames as they come
        }
        // F1 makes the window and the scene anew, as the viewer does, but always in a window.
        if (keys[VK_F1]) {
            keys[VK_F1] = 0;
            closeGlWindow();
            if (!createGlWindow("Plexara", Settings.width, Settings.height, Settings.colorBits, false))
                return EXIT_NO_SCENE;
        }
    }
    std::fflush(stdout);
    closeGlWindow();
    return pictureWritten ? EXIT_DRAWN : EXIT_NO_SCENE;
}
