#pragma once

#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/Result.h"

/// The number of processors, as the system counted them the first time it
/// was asked (each count reads a file of the system's).
inline unsigned ProcessorCount() {
    static const unsigned count = std::thread::hardware_concurrency();
    return count;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) inline void ZeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }

/// Clears the upper halves of the calling thread's wide vector registers
/// (x86-64 with AVX; elsewhere there is nothing to clear). A thread starts
/// with a copy of its creator's registers, and a toolkit may leave them
/// dirty (the window's does, as it starts): then every SSE instruction of
/// the thread waits on those halves, which made a window's run of 100,000
/// entries some 10 % slower than the same run in batch mode.
inline void ClearUpperVectorState() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) ZeroUpperVectorHalves();
}
#else
inline void ClearUpperVectorState() {}
#endif

/// Starts one more thread in `threads` doing `work`, with its wide vector
/// registers cleared first. Fails, leaving `threads` as it was, when the
/// system gives no more threads: work that can be done by fewer threads
/// then goes on with those it has.
template <typename Work>
Status StartThread(std::vector<std::thread>& threads, Work&& work) {
    try {
        threads.emplace_back([work = std::forward<Work>(work)]() mutable {
            ClearUpperVectorState();
            work();
        });
        return Succeeded();
    } catch (const std::system_error& refused) {
        return Failure(Error{FailureKind::NoThread,
                             {},
                             SystemCause::Other,
                             refused.what(),
                             std::string("cannot start a thread: ") + refused.what()});
    }
}
