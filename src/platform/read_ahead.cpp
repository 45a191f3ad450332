// The read-ahead job.
#include "platform/read_ahead.h"

void ReadAhead::stop() {
    thread.stop();
    asked = false;
}

void ReadAhead::ask(FILE* readFrom, char* buffer, size_t bytes) {
    thread.wait();  // the fields below are the thread's while a read runs
    file = readFrom;
    into = buffer;
    room = bytes;
    asked = thread.give(read, this);  // false only without a thread: the caller reads in place
}

size_t ReadAhead::wait() {
    thread.wait();
    asked = false;
    return got;
}

void ReadAhead::read(void* self) {
    auto* ahead = static_cast<ReadAhead*>(self);
    ahead->got = std::fread(ahead->into, 1, ahead->room, ahead->file);
}
