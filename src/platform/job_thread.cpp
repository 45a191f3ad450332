// The job thread and its hand-over.
#include "platform/job_thread.h"

#include <chrono>

JobThread::~JobThread() { stop(); }

bool JobThread::start() {
    if (!started) started = pthread_create(&thread, nullptr, run, this) == 0;
    return started;
}

void JobThread::stop() {
    if (!started) return;
    {
        std::lock_guard<std::mutex> held(lock);
        quit = true;
    }
    changed.notify_all();
    pthread_join(thread, nullptr);  // it finishes the job it runs first
    started = false;
    quit = false;
    job = nullptr;
}

bool JobThread::give(Job given, void* givenData) {
    if (!started) return false;
    {
        std::lock_guard<std::mutex> held(lock);
        if (job) return false;
        job = given;
        data = givenData;
    }
    changed.notify_all();
    return true;
}

bool JobThread::idle() {
    std::lock_guard<std::mutex> held(lock);
    return !job;
}

void JobThread::wait() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [this] { return !job; });
}

bool JobThread::waitFor(int milliseconds) {
    std::unique_lock<std::mutex> held(lock);
    return changed.wait_for(held, std::chrono::milliseconds(milliseconds), [this] { return !job; });
}

void* JobThread::run(void* self) {
    static_cast<JobThread*>(self)->serve();
    return nullptr;
}

void JobThread::serve() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        changed.wait(held, [this] { return job || quit; });
        if (job) {
            Job running = job;
            void* runningData = data;
            held.unlock();
            running(runningData);
            held.lock();
            job = nullptr;
            changed.notify_all();
        }
        if (quit) return;
    }
}
