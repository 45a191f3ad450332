// The first touch of fresh memory on a thread of its own: the kernel's zeroing of the pages a
// face array is about to fill (most of what a first touch costs) overlaps the reading of faces.
//
// Contract: touch() asks for [begin, begin + bytes) to be made resident and writable as a write
// would (MADV_POPULATE_WRITE), which never changes what the memory holds; it is false, asking
// nothing, while an earlier touch is still running. wait() returns once no touch runs, and must
// be called before the memory is unmapped or moved. stop() and the destructor wait and join.
// Where the kernel has no such advice, start() is false and touches do nothing.
#pragma once

#include <cstddef>

#include "platform/job_thread.h"

class PageToucher {
public:
    bool start();
    void stop() { thread.stop(); }
    bool touch(void* begin, size_t bytes);
    void wait() { thread.wait(); }

private:
    static void populate(void* self);

    JobThread thread;
    void* begin = nullptr;
    size_t bytes = 0;
};
