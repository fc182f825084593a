#include "qt/ShowMessage.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>

#include "qt/DesktopServices.h"

namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

}  // namespace

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

void ShowMessage(QWidget* parent, const QString& text) {
    const QString caption = QApplication::applicationName();
    if (Handler()) {
        Handler()(caption, text);
        return;
    }
    // A test running the whole program reads the message from the log instead.
    if (DesktopServices::WriteDesktopLog(QStringLiteral("message ") + text)) return;
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Shown from within a queued call, the glib event dispatcher would not
    // notice calls that the worker queued before that call began, and the
    // run would wait until the box closes; a wake-up lets the box's loop
    // carry them out.
    QCoreApplication::eventDispatcher()->wakeUp();
    box.exec();
}
