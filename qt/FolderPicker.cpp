#include "qt/FolderPicker.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <algorithm>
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

// The folder chosen last in this program, for the next picker to open at.
QString& LastChosen() {
    static QString folder;
    return folder;
}

// Where a picker opens: the folder chosen last while it is there, else the home folder.
QString StartFolder() {
    if (!LastChosen().isEmpty() && QFileInfo(LastChosen()).isDir()) return LastChosen();
    return QDir::homePath();
}

// Keeps `dialog` on the screen it shows on, smaller than it would be if need be.
void FitOnScreen(QFileDialog& dialog, QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Room for the frame around the dialog, which the system adds.
    const QRect room = screen->availableGeometry().adjusted(0, 0, -16, -48);
    dialog.setMinimumSize(std::min(dialog.minimumSizeHint().width(), room.width()),
                          std::min(dialog.minimumSizeHint().height(), room.height()));
    const QSize size = dialog.sizeHint().boundedTo(room.size());
    dialog.resize(size);
    dialog.move(room.x() + (room.width() - size.width()) / 2,
                room.y() + (room.height() - size.height()) / 2);
}

}  // namespace

FolderPicker::FolderPicker() : prompt(QStringLiteral("フォルダを選択してください。")) {}

void FolderPicker::SetPrompt(const QString& text) { prompt = text; }

void FolderPicker::AnswerNextShowing(Answer answer) { NextAnswer() = std::move(answer); }

std::string FolderPicker::Choose(QWidget* owner) {
    if (NextAnswer()) {
        const Answer answer = std::move(NextAnswer());
        NextAnswer() = nullptr;
        return answer(prompt);
    }
    QFileDialog dialog(owner, prompt, StartFolder());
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
    FitOnScreen(dialog, owner);

    if (dialog.exec() != QDialog::Accepted) return std::string();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::string();
    LastChosen() = QDir::cleanPath(chosen.first());
    return QFile::encodeName(LastChosen()).toStdString();
}
