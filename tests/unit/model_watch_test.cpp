// When the watch reads the model again: only once a new version of the file has stayed the same
// for a while, on a scripted clock and scripted stamps (a writer saving in place, slowly, by
// rename, a file deleted), and never twice for one version.
#include <gtest/gtest.h>

#include <vector>

#include "platform/files.h"
#include "render/model_watch.h"

namespace {

using platform::FileStamp;

FileStamp version(int64_t size, int64_t modified, uint64_t inode = 7) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.regular = true;
    stamp.device = 1;
    stamp.inode = inode;
    stamp.size = size;
    stamp.modifiedNs = modified;
    return stamp;
}

const FileStamp SHOWN = version(100, 1);
const FileStamp GONE = [] {
    FileStamp stamp;
    stamp.error = 2;
    return stamp;
}();

struct Look {
    double at;
    FileStamp seen;
};

struct Script {
    const char* name;
    std::vector<Look> looks;
    std::vector<double> readsAt;  // the looks that say "read it again"
};

std::vector<double> readsOf(const Script& script) {
    ModelWatch watch;
    watch.start(SHOWN, 0);
    std::vector<double> reads;
    for (const Look& look : script.looks)
        if (watch.look(look.seen, look.at)) reads.push_back(look.at);
    return reads;
}

TEST(ModelWatch, ReadsAVersionOnceItHasStayedTheSame) {
    const double settle = ModelWatch::SETTLE_SECONDS;
    const Script scripts[] = {
        {"unchanged", {{0.25, SHOWN}, {0.5, SHOWN}, {5, SHOWN}}, {}},
        {"saved once", {{1, version(120, 2)}, {1 + settle - 0.01, version(120, 2)}, {1 + settle, version(120, 2)},
                        {3, version(120, 2)}},
         {1 + settle}},
        // The first half stays for less than the settling time: only the whole file is read.
        {"written in two halves",
         {{1, version(50, 2)}, {1.25, version(50, 2)}, {1.5, version(120, 3)}, {1.5 + settle - 0.01, version(120, 3)},
          {1.5 + settle, version(120, 3)}},
         {1.5 + settle}},
        {"growing at every look",
         {{1, version(10, 2)}, {1.5, version(20, 3)}, {2, version(30, 4)}, {2.5, version(40, 5)}}, {}},
        // An editor that writes a new file and renames it over the old: a new inode is a change
        // even where size and time happen to be the same.
        {"saved by rename", {{1, version(100, 1, 8)}, {1 + settle, version(100, 1, 8)}}, {1 + settle}},
        // Gone for good: read (and the reading says why), once.
        {"deleted, then back", {{1, GONE}, {1 + settle, GONE}, {5, GONE}, {6, version(90, 4, 9)}, {6 + settle, version(90, 4, 9)}},
         {1 + settle, 6 + settle}},
        // Gone for a moment while an editor writes it anew: only the new version is read.
        {"deleted and written anew", {{1, GONE}, {1.25, version(90, 4, 9)}, {1.25 + settle, version(90, 4, 9)}},
         {1.25 + settle}},
        {"changed and changed back", {{1, version(120, 2)}, {1.25, SHOWN}, {5, SHOWN}}, {}},
        {"read, then saved again",
         {{1, version(120, 2)}, {1 + settle, version(120, 2)}, {3, version(130, 3)}, {3 + settle, version(130, 3)}},
         {1 + settle, 3 + settle}},
    };
    for (const Script& script : scripts) EXPECT_EQ(readsOf(script), script.readsAt) << script.name;
}

TEST(ModelWatch, LooksAFewTimesASecondAndNotAtAPipe) {
    ModelWatch watch;
    watch.start(SHOWN, 10);
    EXPECT_FALSE(watch.due(10 + ModelWatch::LOOK_INTERVAL / 2));
    EXPECT_TRUE(watch.due(10 + ModelWatch::LOOK_INTERVAL));
    watch.look(SHOWN, 10.3);
    EXPECT_FALSE(watch.due(10.3 + ModelWatch::LOOK_INTERVAL / 2)) << "from the last look";

    FileStamp pipe = version(0, 1);
    pipe.regular = false;
    watch.start(pipe, 0);
    EXPECT_FALSE(watch.active());
    EXPECT_FALSE(watch.due(100));
    EXPECT_FALSE(watch.look(version(10, 2), 1));
    EXPECT_FALSE(watch.look(version(10, 2), 100));
}

}  // namespace
