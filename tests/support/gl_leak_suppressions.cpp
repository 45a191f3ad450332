// LeakSanitizer in the GL test binary: SDL keeps its D-Bus connection (screen-saver
// inhibition) for the life of the process, as it is meant to; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
