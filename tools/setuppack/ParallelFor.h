#ifndef SETUPPACK_PARALLELFOR_H
#define SETUPPACK_PARALLELFOR_H

#include <cstddef>
#include <functional>

// Calls work(worker, index) once for every index below `count`, spread over
// `jobs` threads (the caller's own among them). `worker` is below `jobs`, so a
// caller can keep one set of state per thread. Returns when all calls have.
void ParallelFor(size_t count, unsigned jobs, const std::function<void(unsigned, size_t)>& work);

// The number of processors, at least 1.
unsigned ProcessorCount();

#endif
