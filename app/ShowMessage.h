#pragma once

#include <QString>

class QWidget;

/// Shows `text` in a modal message box with an OK button, captioned with the
/// application's name, and returns when it is closed. When a desktop log is
/// named (see DesktopServices::WriteDesktopLog), the text goes there as
/// "message TEXT" and no box is shown.
void ShowMessage(QWidget* parent, const QString& text);
