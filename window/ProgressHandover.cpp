#include "window/ProgressHandover.h"

bool ProgressHandover::Offer(const std::string& text) {
    if (text == lastOffered) return false;
    lastOffered = text;
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return false;
    latest = text;
    waiting = true;
    if (underWay) return false;  // it will show whatever is newest by then
    underWay = true;
    return true;
}

std::optional<std::string> ProgressHandover::Take() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!waiting) {
        underWay = false;
        return std::nullopt;
    }
    waiting = false;
    return std::move(latest);
}

std::optional<std::string> ProgressHandover::TakeLast() {
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    underWay = false;
    if (!waiting) return std::nullopt;
    waiting = false;
    return std::move(latest);
}
