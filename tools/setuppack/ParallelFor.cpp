/*
 * Runs `count` independent calls spread over up to `jobs` threads, the caller's own thread working
 * as worker 0. Every worker pulls the next index from one shared atomic counter until it passes
 * `count`. ProcessorCount gives a default for `jobs`.
 */
#include "tools/setuppack/ParallelFor.h"

#include <atomic>
#include <thread>
#include <vector>

void ParallelFor(size_t count, unsigned jobs, const std::function<void(unsigned, size_t)>& work) {
    std::atomic<size_t> next(0);
    auto worker = [&](unsigned id) {
        for (size_t index; (index = next.fetch_add(1)) < count;)
            work(id, index);
    };
    // Threads beyond `count` would find no index, so their number is capped at `count`. With no
    // indexes one worker still runs and returns at once.
    if (jobs > count)
        jobs = count > 0 ? static_cast<unsigned>(count) : 1;
    std::vector<std::thread> threads;
    for (unsigned id = 1; id < jobs; ++id)
        threads.emplace_back(worker, id);
    worker(0);
    for (std::thread& thread : threads)
        thread.join();
}

unsigned ProcessorCount() {
    unsigned count = std::thread::hardware_concurrency();
    return count ? count : 1;
}
