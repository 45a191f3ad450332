// One job at a time on a thread of its own: the caller hands a job over and goes on, so that the
// kernel's part of reading a model (copying the file, zeroing fresh pages) overlaps its own.
//
// Contract: one thread gives the jobs. start() is false when no thread can be made (the caller
// then does the work itself). give() hands a job over while none runs, and is false, giving
// nothing, while one does; what the job reads and writes belongs to the thread until idle() or
// wait() says it is done. stop() and the destructor let a running job finish, then end and join
// the thread.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <mutex>

class JobThread {
public:
    using Job = void (*)(void* data);

    JobThread() = default;
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    bool start();
    void stop();
    bool running() const { return started; }

    bool give(Job job, void* data);
    bool idle();
    void wait();
    bool waitFor(int milliseconds);  // wait(), but for so long at most: false when still running

private:
    static void* run(void* self);
    void serve();

    pthread_t thread{};
    bool started = false;
    std::mutex lock;
    std::condition_variable changed;
    Job job = nullptr;  // the job given and not yet done
    void* data = nullptr;
    bool quit = false;
};
