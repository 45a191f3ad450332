// The read-ahead job.
#include "platform/read_ahead.h"

#include <cerrno>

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
    errno = 0;
    ahead->got = std::fread(ahead->into, 1, ahead->room, ahead->file);
    // errno is the thread's own: what the reader sees of a failure is kept here.
    ahead->failedWith = ahead->got < ahead->room && std::ferror(ahead->file) ? (errno ? errno : EIO) : 0;
}
