/*
 * Passes the newest step between two threads under one mutex, where `waiting` marks an untaken
 * step and `underWay` holds back further wake-ups.
 */
#include "window/ProgressHandover.h"

bool ProgressHandover::Offer(ProgressStep step) {
    if (lastOffered == step) return false;
    lastOffered = step;
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return false;
    latest = step;
    waiting = true;
    if (underWay) return false;  // it will show whatever is newest by then
    underWay = true;
    return true;
}

std::optional<ProgressStep> ProgressHandover::Take() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!waiting) {
        // No pause follows an empty Take, so the next new step must ask for a wake-up.
        underWay = false;
        return std::nullopt;
    }
    waiting = false;
    return latest;
}

std::optional<ProgressStep> ProgressHandover::TakeLast() {
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    underWay = false;
    if (!waiting) return std::nullopt;
    waiting = false;
    return latest;
}
