// The real-world files beside the project (PLEXARA_CORPUS_DIR, ../shared/corpus by default).
// A user's clone has none: its tests of them skip and say why. In CI (CI set, as .ci/run does)
// a missing corpus fails them instead, since a green run there must have read those files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline bool corpusRequired() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

inline std::string corpusMissing(const std::string& where) {
    return "no corpus at " + where + " (the real-world files, ../shared/corpus beside the project)";
}

// In a test body or SetUp: skips (or in CI fails) unless present holds.
#define REQUIRE_CORPUS(present, where)                                                   \
    if (!(present)) {                                                                    \
        if (corpusRequired()) FAIL() << corpusMissing(where) << ", and CI needs it";     \
        GTEST_SKIP() << corpusMissing(where);                                            \
    }
