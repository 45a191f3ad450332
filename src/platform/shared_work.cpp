#include "platform/shared_work.h"

#include <pthread.h>
#ifdef __GLIBC__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr size_t THREAD_LIMIT = 256;

struct Shared {
    void (*job)(void*, size_t);
    void* data;
    size_t parts;
    std::atomic<size_t> next{0};
};

void* takeParts(void* argument) {
    auto& shared = *static_cast<Shared*>(argument);
    for (size_t part; (part = shared.next.fetch_add(1, std::memory_order_relaxed)) < shared.parts;)
        shared.job(shared.data, part);
    return nullptr;
}

}  // namespace

size_t coreCount() {
#ifdef __GLIBC__
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::clamp<size_t>(CPU_COUNT(&cores), 1, THREAD_LIMIT);
#endif
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, THREAD_LIMIT);
}

void shareWork(size_t parts, void (*job)(void* data, size_t part), void* data) {
    Shared shared{job, data, parts};
    std::vector<pthread_t> helpers;
    const size_t wanted = std::min(parts, coreCount()) - (parts > 0);
    for (size_t i = 0; i < wanted; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, takeParts, &shared) != 0) break;
        helpers.push_back(thread);
    }
    takeParts(&shared);
    for (pthread_t thread : helpers) pthread_join(thread, nullptr);
}
