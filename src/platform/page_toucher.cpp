// The page-touching job.
#include "platform/page_toucher.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

bool PageToucher::start() {
#ifdef MADV_POPULATE_WRITE
    return thread.start();
#else
    return false;
#endif
}

bool PageToucher::touch(void* from, size_t length) {
    // Only this thread gives touches, so a toucher found idle stays idle until the next one.
    if (!thread.running() || !thread.idle()) return false;
    begin = from;
    bytes = length;
    return thread.give(populate, this);
}

void PageToucher::populate(void* self) {
#ifdef MADV_POPULATE_WRITE
    auto* toucher = static_cast<PageToucher*>(self);
    madvise(toucher->begin, toucher->bytes, MADV_POPULATE_WRITE);  // a failure only leaves the pages to the writer
#else
    (void)self;
#endif
}
