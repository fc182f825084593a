#pragma once

#include <QAccessible>
#include <functional>

/// Tells assistive technology of `event` (QAccessible::updateAccessibility,
/// which does nothing while none listens), and a test's watcher first.
void SendAccessEvent(QAccessibleEvent& event);

/// For tests: `watcher` hears every later SendAccessEvent, with or without
/// assistive technology (a platform without any, such as offscreen, drops
/// Qt's events before any handler); an empty one stops.
void WatchAccessEventsWith(std::function<void(QAccessibleEvent&)> watcher);
