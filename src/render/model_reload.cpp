// An opened model read anew while it is shown: again from its own file (F5, or the file changed
// on disk), or from a file dropped on the window. The new model is read beside the old one on
// the same GL context and takes its place only once it could be read, so that a failure leaves
// the picture as it was; the old one's textures and arrays go while the context is current.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "render/model_reading.h"
#include "render/shown_model.h"
#include "render/viewer.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "platform/terminal_text.h"

namespace {

constexpr float RELOAD_SECONDS = 4.0f;
constexpr float FAILURE_SECONDS = 10.0f;
constexpr const char* RELOAD_TOPIC = "reload";

// The overlay holds one short line: a long path in a reason would push the reason itself out.
std::string withFileName(std::string text, const std::string& path) {
    const size_t at = text.find(path);
    if (!path.empty() && at != std::string::npos) text.replace(at, path.size(), fileNameOf(path));
    return text;
}

// The model at path read while the viewer shows how far, its drawing made on the current
// context, or null with why it cannot be shown (stopped by the user, too).
ShownModel* readModel(Viewer& viewer, const std::string& path, const std::string& dataFolder, std::string& why) {
    std::unique_ptr<ModelReading> reading(startModelReading(path, dataFolder));
    ShownModel* fresh = reading ? viewer.awaitModel(*reading) : nullptr;
    if (!fresh) {
        why = "Cannot read " + path + ": " + (reading && reading->stopped() ? READING_STOPPED : "out of memory");
        return nullptr;
    }
    why = openingError(*fresh);
    if (why.empty()) return fresh;
    delete fresh;
    return nullptr;
}

// What a file that was read once can no longer give: a pipe is gone once read, and an empty
// file is one being written (or emptied), never a model to put in place of the one shown.
std::string notReadableAgain(const std::string& path, const platform::FileStamp& stamp) {
    if (!stamp.exists) return std::string();  // the reading says why
    if (!stamp.regular) return "Cannot read " + path + " again: it is not a regular file";
    if (stamp.size == 0) return "Cannot read " + path + ": the file is empty";
    return std::string();
}

// "14:02": when a version was read, in the user's own time.
std::string clockTime(std::time_t at) {
    std::tm local = {};
    char text[16] = "";
    if (localtime_r(&at, &local)) std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// A version that ends before its EOF line is one still being written (or cut short): it never
// takes the place of a complete one. One that is incomplete itself may be bettered by it.
bool keepsItsPlace(const DxfModel& shown, const DxfModel& fresh) {
    return fresh.report.incomplete && !shown.report.incomplete;
}

// Each note of the new model that the old did not have: what the new version changed.
std::vector<std::string> newNotes(const DxfModel& before, const DxfModel& after) {
    std::vector<std::string> notes;
    for (const std::string& note : after.report.notes)
        if (std::find(before.report.notes.begin(), before.report.notes.end(), note) == before.report.notes.end())
            notes.push_back(note);
    return notes;
}

}  // namespace

void Viewer::watchFrom(const platform::FileStamp& stamp) { watch.start(stamp, watchClock.elapsed()); }

bool Viewer::reloadModel() {
    const std::string path = Files.openedModel;
    const platform::FileStamp stamp = platform::fileStamp(path.c_str());
    // Whatever comes of it, this version has been dealt with: the watch waits for the next.
    watch.dealtWith(stamp, watchClock.elapsed());
    std::string why = notReadableAgain(path, stamp);
    ShownModel* fresh = why.empty() ? readModel(*this, path, Files.dataFolder, why) : nullptr;
    // The reading is not a frame's time: the next frame measures from here.
    timer.restart();
    if (!fresh) {
        std::fprintf(stderr, "plexara: %s not read again: %s\n", platform::terminalText(path).c_str(),
                     platform::terminalText(why).c_str());
        messages.show(withFileName(why, path), FAILURE_SECONDS, RELOAD_TOPIC);
        return false;
    }
    if (keepsItsPlace(*model, fresh->model)) {
        delete fresh;
        const std::string why = fileNameOf(path) + " is incomplete; still showing the version read at " +
                                clockTime(model->report.readAt);
        std::fprintf(stderr, "plexara: %s\n", platform::terminalText(why).c_str());
        messages.show(why, FAILURE_SECONDS, RELOAD_TOPIC);
        return false;
    }
    const std::vector<std::string> notes = newNotes(*model, fresh->model);
    show(fresh);
    remeasureModel();
    showModelTexts();
    std::fprintf(stderr, "plexara: read %s again: %s\n", platform::terminalText(path).c_str(),
                 (groupedCount(model->report.faces) + (model->report.faces == 1 ? " face" : " faces")).c_str());
    messages.show(summary() + " - read again", RELOAD_SECONDS, RELOAD_TOPIC);
    for (const std::string& note : notes) messages.show(note, FAILURE_SECONDS);
    return true;
}

bool Viewer::openModelFile(const std::string& path) {
    const platform::FileStamp stamp = platform::fileStamp(path.c_str());
    std::string why;
    ShownModel* fresh = readModel(*this, path, programDataFolder(), why);
    timer.restart();
    if (!fresh) {
        std::fprintf(stderr, "plexara: %s\n", platform::terminalText(why).c_str());
        messages.show(withFileName(why, path), FAILURE_SECONDS, RELOAD_TOPIC);
        return false;
    }
    show(fresh);
    openModel(path);
    startOpenedModel();
    watchFrom(stamp);
    return true;
}

void Viewer::takeModelChanges() {
    if (keys[VK_F5]) {
        keys[VK_F5] = 0;
        reloadModel();
        return;
    }
    const double now = watchClock.elapsed();
    if (!watch.due(now)) return;
    if (watch.look(platform::fileStamp(Files.openedModel.c_str()), now)) reloadModel();
}
