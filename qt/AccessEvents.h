#pragma once

#include <QAccessible>
#include <functional>

class QLabel;
class QWidget;

/// Tells assistive technology of `event` (QAccessible::updateAccessibility,
/// which does nothing while none listens), and a test's watcher first.
void SendAccessEvent(QAccessibleEvent& event);

/// For tests: `watcher` hears every later SendAccessEvent, with or without
/// assistive technology (a platform without any, such as offscreen, drops
/// Qt's events before any handler); an empty one stops.
void WatchAccessEventsWith(std::function<void(QAccessibleEvent&)> watcher);

/// Gives `widget` the name `name` for assistive technology, which Qt
/// announces as a name change (that a test's watcher hears too).
void RenameForAssistiveTechnology(QWidget* widget, const QString& name);

/// Assistive technology sees `label` as a control of `role` (a notification,
/// a link), called by its name, else by what it shows.
void ShowLabelAs(QLabel* label, QAccessible::Role role);
