#include "tools/setuppack/ParallelFor.h"

#include <atomic>
#include <vector>

#ifdef _WIN32
// MinGW's win32 thread model has no std::thread; Win32 threads serve.
#include <windows.h>
#include <process.h>
#else
#include <thread>
#endif

namespace {

struct Shared {
    size_t count;
    std::atomic<size_t> next;
    const std::function<void(unsigned, size_t)>* work;
};

void RunWorker(Shared& shared, unsigned worker) {
    for (size_t index; (index = shared.next.fetch_add(1)) < shared.count;)
        (*shared.work)(worker, index);
}

#ifdef _WIN32
struct ThreadStart {
    Shared* shared;
    unsigned worker;
};

unsigned __stdcall ThreadMain(void* argument) {
    ThreadStart* start = static_cast<ThreadStart*>(argument);
    RunWorker(*start->shared, start->worker);
    return 0;
}
#endif

} // namespace

void ParallelFor(size_t count, unsigned jobs, const std::function<void(unsigned, size_t)>& work) {
    Shared shared;
    shared.count = count;
    shared.next = 0;
    shared.work = &work;
    if (jobs > count)
        jobs = count > 0 ? static_cast<unsigned>(count) : 1;
#ifdef _WIN32
    std::vector<ThreadStart> starts(jobs);
    std::vector<HANDLE> threads;
    for (unsigned worker = 1; worker < jobs; ++worker) {
        starts[worker] = ThreadStart{&shared, worker};
        uintptr_t handle = _beginthreadex(nullptr, 0, ThreadMain, &starts[worker], 0, nullptr);
        if (handle)
            threads.push_back(reinterpret_cast<HANDLE>(handle));
    }
    RunWorker(shared, 0);
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
#else
    std::vector<std::thread> threads;
    for (unsigned worker = 1; worker < jobs; ++worker)
        threads.emplace_back(RunWorker, std::ref(shared), worker);
    RunWorker(shared, 0);
    for (std::thread& thread : threads)
        thread.join();
#endif
}

unsigned ProcessorCount() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors ? info.dwNumberOfProcessors : 1;
#else
    unsigned count = std::thread::hardware_concurrency();
    return count ? count : 1;
#endif
}
