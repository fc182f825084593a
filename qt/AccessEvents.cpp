/*
 * Passes accessibility events to Qt and to one optional watcher shared by the whole program, and
 * lets a label appear under another role.
 */
#include "qt/AccessEvents.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

std::function<void(QAccessibleEvent&)>& Watcher() {
    static std::function<void(QAccessibleEvent&)> watcher;
    return watcher;
}

class LabelWithRole : public QAccessibleWidget {
  public:
    LabelWithRole(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}
    // An explicit accessible name wins; otherwise the label's text is read at each query, so later
    // changes to it show.
    QString text(QAccessible::Text which) const override {
        const QString own = QAccessibleWidget::text(which);
        if (which != QAccessible::Name || !own.isEmpty()) return own;
        return static_cast<const QLabel*>(widget())->text();
    }
};

}  // namespace

void SendAccessEvent(QAccessibleEvent& event) {
    if (Watcher()) Watcher()(event);
    QAccessible::updateAccessibility(&event);
}

void WatchAccessEventsWith(std::function<void(QAccessibleEvent&)> watcher) {
    Watcher() = std::move(watcher);
}

void ShowLabelAs(QLabel* label, QAccessible::Role role) {
    // Qt's accessibility cache takes ownership of the interface, so it is not deleted here.
    QAccessible::registerAccessibleInterface(new LabelWithRole(label, role));
}

void RenameForAssistiveTechnology(QWidget* widget, const QString& name) {
    if (widget->accessibleName() == name) return;
    widget->setAccessibleName(name);
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    // setAccessibleName has already made Qt announce the change; going through SendAccessEvent
    // would announce it twice.
    if (Watcher()) Watcher()(event);
}
