#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

class QWidget;

/// The folder selection dialog: a prompt, a folder selected when it opens,
/// and after a showing the file-system path of the folder chosen.
class clCalledWinDialog {
public:
    clCalledWinDialog();

    /// The prompt shown above the folder view.
    void SetTitle(const QString& text);
    /// Shows the dialog modally over `owner`; afterwards GetSelectedPath gives
    /// the chosen folder, or an empty path when the user cancelled.
    void Execute(QWidget* owner);
    /// The folder chosen at the last Execute (file-system bytes), or empty.
    std::string GetSelectedPath() const;

    /// Stands in for the user: gets the prompt and gives the folder chosen
    /// (file-system bytes), or an empty path for a cancel.
    using Answer = std::function<std::string(const QString& prompt)>;
    /// For tests: the next Execute (of any dialog) shows nothing and takes
    /// its outcome from `answer`; the one after shows the dialog again.
    static void AnswerNextShowing(Answer answer);

private:
    std::string selectedPath;
    QString title;
    QString initialFolder;
    uint32_t browseFlags;
};
