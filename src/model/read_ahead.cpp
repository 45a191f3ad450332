// The read-ahead thread and its hand-over.
#include "model/read_ahead.h"

ReadAhead::~ReadAhead() { stop(); }

bool ReadAhead::start() {
    if (started) return true;
    state = State::idle;
    started = pthread_create(&thread, nullptr, run, this) == 0;
    return started;
}

void ReadAhead::stop() {
    if (!started) return;
    if (asked) wait();
    {
        std::lock_guard<std::mutex> held(lock);
        state = State::quit;
    }
    changed.notify_all();
    pthread_join(thread, nullptr);
    started = false;
}

void ReadAhead::ask(FILE* readFrom, char* buffer, size_t bytes) {
    {
        std::lock_guard<std::mutex> held(lock);
        file = readFrom;
        into = buffer;
        room = bytes;
        state = State::asked;
    }
    asked = true;
    changed.notify_all();
}

size_t ReadAhead::wait() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [this] { return state == State::done; });
    state = State::idle;
    asked = false;
    return got;
}

void* ReadAhead::run(void* self) {
    static_cast<ReadAhead*>(self)->serve();
    return nullptr;
}

void ReadAhead::serve() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        changed.wait(held, [this] { return state == State::asked || state == State::quit; });
        if (state == State::quit) return;
        held.unlock();
        size_t read = std::fread(into, 1, room, file);
        held.lock();
        got = read;
        state = State::done;
        changed.notify_all();
    }
}
