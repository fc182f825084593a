#include "qt/FolderPicker.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <vector>

namespace {

// The answer a test gave for the next showing, if any.
FolderPicker::Answer& NextAnswer() {
    static FolderPicker::Answer answer;
    return answer;
}

// Puts the prompt in a row of its own above the dialog's folder view. The
// dialog's own widgets sit in a grid: they move one row down. If the dialog
// ever lays itself out differently, the prompt stays in the window title.
void ShowPromptAboveFolders(QFileDialog& dialog, const QString& prompt) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) return;

    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(0);
        placed.push_back(p);
    }
    const int columns = grid->columnCount();
    for (const Placed& p : placed) {
        grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
    }

    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("folderPickerPrompt"));
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, columns);
}

}  // namespace

FolderPicker::FolderPicker()
    : prompt(QStringLiteral("フォルダを選択してください。")), initialFolder(QStringLiteral("/")) {}

void FolderPicker::SetPrompt(const QString& text) { prompt = text; }

void FolderPicker::AnswerNextShowing(Answer answer) { NextAnswer() = std::move(answer); }

std::string FolderPicker::Choose(QWidget* owner) {
    if (NextAnswer()) {
        const Answer answer = std::move(NextAnswer());
        NextAnswer() = nullptr;
        return answer(prompt);
    }
    QFileDialog dialog(owner, prompt, initialFolder);
    dialog.setObjectName(QStringLiteral("folderPicker"));
    // Our own dialog rather than the desktop's: it looks the same everywhere
    // and tests can drive it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Only a folder of the file system can be confirmed, and only folders are listed.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // A folder picker: no creating, renaming or deleting files from it.
    dialog.setOption(QFileDialog::ReadOnly, true);
    ShowPromptAboveFolders(dialog, prompt);

    if (dialog.exec() != QDialog::Accepted) return std::string();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::string();
    return QFile::encodeName(QDir::cleanPath(chosen.first())).toStdString();
}
