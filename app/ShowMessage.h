#pragma once

#include <QString>

class QWidget;

/// Shows `text` in a modal message box with an OK button, captioned with the
/// application's name, and returns when it is closed.
void ShowMessage(QWidget* parent, const QString& text);
