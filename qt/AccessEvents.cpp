#include "qt/AccessEvents.h"

namespace {

std::function<void(QAccessibleEvent&)>& Watcher() {
    static std::function<void(QAccessibleEvent&)> watcher;
    return watcher;
}

}  // namespace

void SendAccessEvent(QAccessibleEvent& event) {
    if (Watcher()) Watcher()(event);
    QAccessible::updateAccessibility(&event);
}

void WatchAccessEventsWith(std::function<void(QAccessibleEvent&)> watcher) {
    Watcher() = std::move(watcher);
}
