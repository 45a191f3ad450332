// When the opened model's file has changed on disk and is worth reading again: looked at a few
// times a second (a stat, not a read), and read only once a new version has stayed the same for
// a while, so that a writer still saving it never gives half a model. Times are seconds on any
// steady clock.
#pragma once

#include "platform/files.h"

class ModelWatch {
public:
    static constexpr double LOOK_INTERVAL = 0.25;
    // Long enough for an editor's save or a copy to finish, short enough to feel prompt.
    static constexpr double SETTLE_SECONDS = 1.0;

    // Watches from the version that is shown (its stamp taken before it was read, so that a
    // change while it was read is seen afterwards). A file that cannot be read again (a pipe)
    // is not watched.
    void start(const platform::FileStamp& shown, double now);
    // The version that was just read again (or could not be, even gone): the next is awaited.
    void dealtWith(const platform::FileStamp& version, double now);
    bool active() const { return watching; }

    // Whether a look at the file is due.
    bool due(double now) const;
    // What a look found. True when the file should be read again now; the watch then takes that
    // version as the shown one, whether the reading succeeds or not, and waits for the next.
    bool look(const platform::FileStamp& seen, double now);

private:
    bool watching = false;
    platform::FileStamp shown;
    platform::FileStamp seen;  // the version last looked at
    double seenSince = 0;      // when it was first seen
    double lastLook = 0;
};
