#include "app/ShowMessage.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    // Shown from within a queued call, the glib event dispatcher would not
    // notice calls that the worker queued before that call began, and the
    // run would wait until the box closes; a wake-up lets the box's loop
    // carry them out.
    QCoreApplication::eventDispatcher()->wakeUp();
    box.exec();
}
