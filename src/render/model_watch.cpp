#include "render/model_watch.h"

void ModelWatch::start(const platform::FileStamp& version, double now) {
    watching = version.regular;
    dealtWith(version, now);
}

void ModelWatch::dealtWith(const platform::FileStamp& version, double now) {
    shown = version;
    seen = version;
    seenSince = now;
    lastLook = now;
}

bool ModelWatch::due(double now) const { return watching && now - lastLook >= LOOK_INTERVAL; }

bool ModelWatch::look(const platform::FileStamp& version, double now) {
    lastLook = now;
    if (!watching) return false;
    if (!(version == seen)) {
        seen = version;
        seenSince = now;
        return false;
    }
    if (seen == shown || now - seenSince < SETTLE_SECONDS) return false;
    shown = seen;
    return true;
}
