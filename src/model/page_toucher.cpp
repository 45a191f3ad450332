// The page-touching thread.
#include "model/page_toucher.h"

#include <sys/mman.h>

PageToucher* faceToucher = nullptr;

PageToucher::~PageToucher() { stop(); }

bool PageToucher::start() {
#ifdef MADV_POPULATE_WRITE
    if (!started) started = pthread_create(&thread, nullptr, run, this) == 0;
#endif
    return started;
}

void PageToucher::stop() {
    if (!started) return;
    {
        std::lock_guard<std::mutex> held(lock);
        quit = true;
    }
    changed.notify_all();
    pthread_join(thread, nullptr);  // it finishes the touch it runs first
    started = false;
    quit = false;
    asked = false;
}

bool PageToucher::touch(void* from, size_t length) {
    if (!started) return false;
    {
        std::lock_guard<std::mutex> held(lock);
        if (asked) return false;
        begin = from;
        bytes = length;
        asked = true;
    }
    changed.notify_all();
    return true;
}

void PageToucher::wait() {
    if (!started) return;
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [this] { return !asked; });
}

void* PageToucher::run(void* self) {
    static_cast<PageToucher*>(self)->serve();
    return nullptr;
}

void PageToucher::serve() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        changed.wait(held, [this] { return asked || quit; });
        if (asked) {
            held.unlock();
#ifdef MADV_POPULATE_WRITE
            madvise(begin, bytes, MADV_POPULATE_WRITE);  // a failure only leaves the pages to the writer
#endif
            held.lock();
            asked = false;
            changed.notify_all();
        }
        if (quit) return;
    }
}
