// The folder selection dialog, driven as a user would from inside its modal loop.
#include "app/clCalledWinDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs `step` once on the next modal window that is shown, from inside its
// event loop. `step` must close the window.
class OnNextModal {
public:
    // Must be built before Execute is called: Execute blocks in the dialog's own event loop, and
    // that loop is what delivers the ticks, so the step runs while the caller is still waiting.
    // The lambda holds `this`, so the object has to stay alive and in place until Execute returns.
    explicit OnNextModal(std::function<void(QFileDialog*)> stepToRun) : step(std::move(stepToRun)) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A tick may come before the dialog is on the screen; the timer then goes on and looks
            // again 10 ms later.
            if (modal == nullptr || !modal->isVisible()) return;
            // Stopped before the step runs, since a step that lets events through would otherwise
            // be entered again by the next tick.
            timer.stop();
            seen = modal;
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // Some other modal window, such as a message box: it is closed without running the
            // step, so what the step should have filled in keeps its initial value and the test
            // fails instead of hanging.
            if (dialog == nullptr) {
                modal->close();
                return;
            }
            step(dialog);
            if (dialog->isVisible()) dialog->reject();  // never leave a test hanging
        });
        timer.start(10);
    }
    QWidget* Seen() const { return seen; }

private:
    std::function<void(QFileDialog*)> step;
    QTimer timer;
    QWidget* seen = nullptr;
};

// The bytes the system uses for a file name, which need not be UTF-8 as toStdString() alone would
// give.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Confirms the dialog as a user does, with its accept button ("Choose").
void ClickChoose(QFileDialog* dialog) {
    // "buttonBox" is the object name inside Qt's own file dialog; a native dialog of the desktop
    // has no such child. A failing QVERIFY leaves just this helper, and OnNextModal then rejects
    // the dialog that is still open.
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons != nullptr);
    // Looked up by its standard role, so the text on the button does not matter.
    QPushButton* choose = buttons->button(QDialogButtonBox::Open);
    QVERIFY(choose != nullptr);
    QTest::mouseClick(choose, Qt::LeftButton);
}

QString PromptShown(QFileDialog* dialog) {
    // A missing label and a hidden one both give an empty string, so comparing with a prompt fails
    // in either case.
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("clCalledWinDialogPrompt"));
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

}  // namespace

// Qt Test runs the private slots as tests; one whose name ends in _data fills the table of rows
// for the slot of the same name. Each test makes its own dialog, so no choice carries over between
// them.
class FolderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void nothingChosenBeforeTheFirstShowing();
    void choosingAFolderGivesItsPath();
    void opensAtTheRootAndConfirmsItAsIs();
    void cancellingGivesEmptyAlsoAfterAnEarlierChoice_data();
    void cancellingGivesEmptyAlsoAfterAnEarlierChoice();
    void aFileCannotBeConfirmed();
    void showsThePrompt_data();
    void showsThePrompt();
};

void FolderDialogTest::nothingChosenBeforeTheFirstShowing() {
    clCalledWinDialog dialog;
    QVERIFY(dialog.GetSelectedPath().empty());
}

void FolderDialogTest::choosingAFolderGivesItsPath() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A name with Japanese characters and a space, so that the path has to survive the conversion
    // to bytes whole.
    const QString folder = root.path() + QStringLiteral("/選択 フォルダ");
    QVERIFY(QDir().mkpath(folder));

    QWidget owner;
    owner.show();
    clCalledWinDialog dialog;
    QString objectName;
    OnNextModal chooser([&](QFileDialog* shown) {
        objectName = shown->objectName();
        shown->setDirectory(root.path());
        // The folder is selected but not entered: the result must be the selected folder, not the
        // root folder being shown.
        shown->selectFile(folder);
        ClickChoose(shown);
    });
    dialog.Execute(&owner);

    QCOMPARE(objectName, QStringLiteral("clCalledWinDialog"));
    QCOMPARE(dialog.GetSelectedPath(), Bytes(folder));
}

void FolderDialogTest::opensAtTheRootAndConfirmsItAsIs() {
    clCalledWinDialog dialog;
    QString openedAt;
    OnNextModal chooser([&](QFileDialog* shown) {
        // Read before the click, while the dialog still shows where it opened. With nothing
        // selected, the click confirms that folder itself.
        openedAt = shown->directory().absolutePath();
        ClickChoose(shown);
    });
    dialog.Execute(nullptr);

    QCOMPARE(openedAt, QStringLiteral("/"));
    QCOMPARE(dialog.GetSelectedPath(), std::string("/"));
}

void FolderDialogTest::cancellingGivesEmptyAlsoAfterAnEarlierChoice_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel button") << false;
    QTest::newRow("close box") << true;
}

void FolderDialogTest::cancellingGivesEmptyAlsoAfterAnEarlierChoice() {
    QFETCH(bool, closeBox);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    clCalledWinDialog dialog;
    {
        // This driver ends with the block, so a single one is waiting when the dialog is shown
        // again.
        OnNextModal chooser([&](QFileDialog* shown) {
            shown->setDirectory(root.path());
            ClickChoose(shown);
        });
        dialog.Execute(nullptr);
    }
    // Proves that a path was really held; without it the empty result at the end would say nothing
    // about clearing.
    QCOMPARE(dialog.GetSelectedPath(), Bytes(root.path()));

    bool closedByCancel = false;
    OnNextModal canceller([&](QFileDialog* shown) {
        shown->setDirectory(root.path());
        if (closeBox) {
            shown->close();
        } else {
            shown->reject();
        }
        // Noted inside the step, because OnNextModal rejects a dialog left open and Execute would
        // return in that case too.
        closedByCancel = !shown->isVisible();
    });
    dialog.Execute(nullptr);
    QVERIFY(closedByCancel);
    QVERIFY(dialog.GetSelectedPath().empty());
}

void FolderDialogTest::aFileCannotBeConfirmed() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString file = root.path() + QStringLiteral("/page.html");
    {
        QFile page(file);
        QVERIFY(page.open(QIODevice::WriteOnly));
    }

    clCalledWinDialog dialog;
    bool stayedOpen = false;
    OnNextModal chooser([&](QFileDialog* shown) {
        shown->setDirectory(root.path());
        shown->selectFile(file);
        ClickChoose(shown);
        const bool stayedOpenAfterClick = shown->isVisible();
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's own check.
        static_cast<QDialog*>(shown)->accept();  // as the Enter key would
        stayedOpen = stayedOpenAfterClick && shown->isVisible();
        shown->reject();
    });
    dialog.Execute(nullptr);

    QVERIFY(stayedOpen);
    QVERIFY(dialog.GetSelectedPath().empty());
}

void FolderDialogTest::showsThePrompt_data() {
    QTest::addColumn<bool>("setTitle");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("default prompt") << false << QStringLiteral("フォルダを選択してください。");
    QTest::newRow("prompt given to SetTitle")
        << true << QStringLiteral("HTML目次を生成したいフォルダを指定して下さい。");
}

void FolderDialogTest::showsThePrompt() {
    QFETCH(bool, setTitle);
    QFETCH(QString, prompt);
    clCalledWinDialog dialog;
    if (setTitle) dialog.SetTitle(prompt);

    QString shownPrompt;
    QString caption;
    bool promptAboveFolders = false;
    OnNextModal reader([&](QFileDialog* shown) {
        // Read while the dialog is open: PromptShown gives nothing for a label that is no longer
        // visible.
        shownPrompt = PromptShown(shown);
        caption = shown->windowTitle();
        auto* label = shown->findChild<QLabel*>(QStringLiteral("clCalledWinDialogPrompt"));
        auto* folders = shown->findChild<QWidget*>(QStringLiteral("splitter"));
        // geometry() is relative to the parent widget, so the two can be compared as long as both
        // lie directly in the dialog. "splitter" is the name Qt's dialog gives the part with the
        // folder list.
        promptAboveFolders = label != nullptr && folders != nullptr &&
                             label->geometry().bottom() < folders->geometry().top();
        shown->reject();
    });
    dialog.Execute(nullptr);

    QCOMPARE(shownPrompt, prompt);
    QCOMPARE(caption, prompt);
    QVERIFY(promptAboveFolders);
}

// Makes a main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(FolderDialogTest)
#include "clCalledWinDialog_test.moc"
