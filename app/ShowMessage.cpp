#include "app/ShowMessage.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>

#include "app/DesktopServices.h"

void ShowMessage(QWidget* parent, const QString& text) {
    // A test running the whole program reads the message from the log instead.
    if (DesktopServices::WriteDesktopLog(QStringLiteral("message ") + text)) return;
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
