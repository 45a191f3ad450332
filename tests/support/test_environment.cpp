// Gives every test binary the folders it needs through the environment, as the end-to-end
// scripts get them from ctest; a value already set (by CI or by hand) wins.
#include <cstdlib>

namespace {

#ifdef _WIN32
// The C library of Windows has no setenv.
void setenv(const char* name, const char* value, int replace) {
    if (replace || !std::getenv(name)) _putenv_s(name, value);
}
#endif

struct TestEnvironment {
    TestEnvironment() {
        setenv("PLEXARA_SOURCE_DIR", PLEXARA_DEFAULT_SOURCE_DIR, 0);
        setenv("PLEXARA_CORPUS_DIR", PLEXARA_DEFAULT_CORPUS_DIR, 0);
        setenv("PLEXARA_BINARY_DIR", PLEXARA_DEFAULT_BINARY_DIR, 0);
    }
};
const TestEnvironment testEnvironment;

}  // namespace
