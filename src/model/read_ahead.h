// One read of a file at a time on a thread of its own, so that the kernel's copy of the next
// stretch into a buffer overlaps the reading of the last one.
//
// Contract: between ask() and wait() the file and the bytes asked for belong to the thread, and
// the caller touches neither; wait() returns what fread gave. start() is false when no thread
// can be made (the caller then reads in place). stop() and the destructor end and join the
// thread, after waiting for a read it still holds.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>

class ReadAhead {
public:
    ReadAhead() = default;
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool start();
    void stop();
    bool running() const { return started; }

    void ask(FILE* file, char* into, size_t room);
    bool pending() const { return asked; }
    size_t wait();

private:
    enum class State { idle, asked, done, quit };

    static void* run(void* self);
    void serve();

    pthread_t thread{};
    bool started = false;
    bool asked = false;  // the caller's view: a read was asked for and not yet waited for
    std::mutex lock;
    std::condition_variable changed;
    State state = State::idle;
    FILE* file = nullptr;
    char* into = nullptr;
    size_t room = 0;
    size_t got = 0;
};
