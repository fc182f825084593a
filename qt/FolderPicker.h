#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

/// The folder picker: a modal dialog with a prompt, opening at the folder
/// chosen last (else the home folder) and fitting the screen, that lets the
/// user choose one folder.
class FolderPicker {
  public:
    FolderPicker();

    /// The prompt shown above the folder view.
    void SetPrompt(const QString& text);

    /// Shows the dialog modally over `owner` and returns the file-system path
    /// of the chosen folder, or an empty path when the user cancelled.
    std::string Choose(QWidget* owner);

    /// Stands in for the user: gets the prompt and gives the folder chosen
    /// (file-system bytes), or an empty path for a cancel.
    using Answer = std::function<std::string(const QString& prompt)>;
    /// For tests: the next Choose (of any picker) shows nothing and takes its
    /// outcome from `answer`; the one after shows the dialog again.
    static void AnswerNextShowing(Answer answer);

  private:
    QString prompt;
};
