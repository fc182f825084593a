#pragma once

#include <QString>
#include <functional>

class QWidget;

/// Shows `text` in a modal message box with an OK button, captioned with the
/// application's name, and returns when it is closed. When a desktop log is
/// named (see DesktopServices::WriteDesktopLog), the text goes there as
/// "message TEXT" and no box is shown.
void ShowMessage(QWidget* parent, const QString& text);

/// Receives the caption and the text of a message in place of the box.
using MessageHandler = std::function<void(const QString& caption, const QString& text)>;

/// For tests: every later message goes to `handler` instead of a box, and
/// ShowMessage returns as soon as it has run. An empty function puts the
/// box back.
void SetMessageHandler(MessageHandler handler);
