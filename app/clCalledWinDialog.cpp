// Work in progress: the folder selection dialog.
#include "app/clCalledWinDialog.h"

// Keeps the prompt and the selected path; Execute empties that path, so no earlier choice outlives
// a new call.
clCalledWinDialog::clCalledWinDialog()
    : title(QStringLiteral("フォルダを選択してください。")), initialFolder(QStringLiteral("/")),
      browseFlags(1) {}

void clCalledWinDialog::SetTitle(const QString& text) { title = text; }

void clCalledWinDialog::Execute(QWidget*) { selectedPath.clear(); }

std::string clCalledWinDialog::GetSelectedPath() const { return selectedPath; }
