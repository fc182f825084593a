#pragma once

#include <QString>
#include <optional>
#include <string>

class QWidget;

/// The folder picker: a modal dialog with a prompt, opening at the root of
/// the file system, that lets the user choose one folder.
class FolderPicker {
  public:
    FolderPicker();

    /// The prompt shown above the folder view.
    void SetPrompt(const QString& text);

    /// Shows the dialog modally over `owner` and returns the file-system path
    /// of the chosen folder, or an empty path when the user cancelled.
    std::string Choose(QWidget* owner);

    /// For tests: the next Choose returns `folder` at once instead of showing
    /// the dialog (an empty folder stands for a cancel). Once only.
    static void AnswerNextWith(const std::string& folder);

  private:
    QString prompt;
    QString initialFolder;
};
