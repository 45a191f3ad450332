// One read of a file at a time on a thread of its own, so that the kernel's copy of the next
// stretch into a buffer overlaps the reading of the last one.
//
// Contract: between ask() and wait() the file and the bytes asked for belong to the thread, and
// the caller touches neither; wait() returns what fread gave. start() is false when no thread
// can be made (the caller then reads in place). stop() and the destructor end and join the
// thread, after the read it still holds. Built on JobThread (job_thread.h).
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/job_thread.h"

class ReadAhead {
public:
    bool start() { return thread.start(); }
    void stop();

    void ask(FILE* file, char* into, size_t room);
    bool pending() const { return asked; }
    size_t wait();
    // After wait(): the errno of a read that came back short with an error of the file, else 0.
    int error() const { return failedWith; }

private:
    static void read(void* self);

    JobThread thread;
    bool asked = false;  // a read was asked for and not yet waited for
    FILE* file = nullptr;
    char* into = nullptr;
    size_t room = 0;
    size_t got = 0;
    int failedWith = 0;
};
