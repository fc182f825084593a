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

/// Starts one more thread in `threads` doing `work`. Fails, leaving `threads`
/// as it was, when the system gives no more threads: work that can be done
/// by fewer threads then goes on with those it has.
template <typename Work>
Status StartThread(std::vector<std::thread>& threads, Work&& work) {
    try {
        threads.emplace_back(std::forward<Work>(work));
        return Succeeded();
    } catch (const std::system_error& refused) {
        return Failure(Error{FailureKind::NoThread,
                             {},
                             SystemCause::Other,
                             refused.what(),
                             std::string("cannot start a thread: ") + refused.what()});
    }
}
