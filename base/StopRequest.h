#pragma once

#include <atomic>

/// What long work polls to know whether to end early: the stop request of
/// the run and, for work done on behalf of another thread, that thread's own
/// reason to end it (a writer that has failed needs no more titles).
class StopRequest {
  public:
    /// Ends the work when `flag` is set. Implicit, so that a plain stop flag
    /// can be handed to anything that polls a StopRequest.
    StopRequest(const std::atomic<bool>& flag)  // NOLINT(google-explicit-constructor)
        : first(&flag), second(&flag) {}
    /// Ends the work when either flag is set.
    StopRequest(const std::atomic<bool>& flag, const std::atomic<bool>& also)
        : first(&flag), second(&also) {}

    bool Requested() const {
        return first->load(std::memory_order_relaxed) || second->load(std::memory_order_relaxed);
    }

  private:
    const std::atomic<bool>* first;
    const std::atomic<bool>* second;
};
