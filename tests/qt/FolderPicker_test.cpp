// The folder selection dialog, driven as a user would from inside its modal loop.
#include "qt/FolderPicker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "support/WindowTestSupport.h"

using namespace testing_support;

namespace {

// Runs `step` on the next folder dialog shown, from inside its event loop.
void OnNextDialog(std::function<void(QFileDialog*)> step) {
    OnNextModal([step = std::move(step)](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog != nullptr, qPrintable(modal->metaObject()->className()));
        step(dialog);
    });
}

// Shows `folder` in the dialog and waits until its model has read it in the
// background, so that what the test then selects or confirms does not
// depend on how fast that read is. The step runs before the model reports
// anything of the folder the dialog opened at, so that one is caught too.
void ShowFolderAndWaitUntilRead(QFileDialog* dialog, const QString& folder) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QString wanted = QDir(folder).canonicalPath();
    if (QDir(dialog->directory()).canonicalPath() != wanted) dialog->setDirectory(folder);
    auto read = [&] {
        for (const QList<QVariant>& arguments : loaded)
            if (QDir(arguments.first().toString()).canonicalPath() == wanted) return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(read(), 20000);
}

// Types `name` into the dialog's name box, as a user does through the
// input method (which also enters the Japanese letters).
void TypeName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->clear();
    QInputMethodEvent typed;
    typed.setCommitString(name);
    QApplication::sendEvent(edit, &typed);
    QCOMPARE(edit->text(), name);
}

// Confirms the dialog as a user does, with its accept button ("Choose").
void ClickChoose(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons != nullptr);
    QPushButton* choose = buttons->button(QDialogButtonBox::Open);
    QVERIFY(choose != nullptr);
    QTest::mouseClick(choose, Qt::LeftButton);
}

QString PromptShown(QFileDialog* dialog) {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("folderPickerPrompt"));
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

}  // namespace

class FolderPickerTest : public QObject {
    Q_OBJECT

  private slots:
    void choosingAFolderGivesItsPath();
    void opensAtHomeThenAtTheLastChoiceAndConfirmsItAsIs();
    void cancellingGivesEmptyAlsoAfterAnEarlierChoice_data();
    void cancellingGivesEmptyAlsoAfterAnEarlierChoice();
    void aFileCannotBeConfirmed();
    void showsThePrompt_data();
    void showsThePrompt();
};

void FolderPickerTest::choosingAFolderGivesItsPath() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.path() + QStringLiteral("/選択 フォルダ");
    QVERIFY(QDir().mkpath(folder));

    QWidget owner;
    owner.show();
    FolderPicker picker;
    QString objectName;
    OnNextDialog([&](QFileDialog* shown) {
        objectName = shown->objectName();
        ShowFolderAndWaitUntilRead(shown, root.path());
        TypeName(shown, QFileInfo(folder).fileName());
        ClickChoose(shown);
    });
    const std::string chosen = picker.Choose(&owner);

    QCOMPARE(objectName, QStringLiteral("folderPicker"));
    QCOMPARE(chosen, Bytes(folder));
}

void FolderPickerTest::opensAtHomeThenAtTheLastChoiceAndConfirmsItAsIs() {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The folder chosen by the test before is gone: the picker opens at home.
    QString openedAt;
    OnNextDialog([&](QFileDialog* shown) {
        openedAt = shown->directory().absolutePath();
        ShowFolderAndWaitUntilRead(shown, QStringLiteral("/"));
        ClickChoose(shown);
    });
    std::string chosen = FolderPicker().Choose(nullptr);
    QCOMPARE(openedAt, home.path());
    QCOMPARE(chosen, std::string("/"));
    // The next picker opens where the last choice was.
    OnNextDialog([&](QFileDialog* shown) {
        openedAt = shown->directory().absolutePath();
        shown->reject();
    });
    chosen = FolderPicker().Choose(nullptr);
    qputenv("HOME", savedHome);
    QCOMPARE(openedAt, QStringLiteral("/"));
    QVERIFY(chosen.empty());
}

void FolderPickerTest::cancellingGivesEmptyAlsoAfterAnEarlierChoice_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel button") << false;
    QTest::newRow("close box") << true;
}

void FolderPickerTest::cancellingGivesEmptyAlsoAfterAnEarlierChoice() {
    QFETCH(bool, closeBox);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    FolderPicker picker;
    OnNextDialog([&](QFileDialog* shown) {
        ShowFolderAndWaitUntilRead(shown, root.path());
        ClickChoose(shown);
    });
    std::string chosen = picker.Choose(nullptr);
    QCOMPARE(chosen, Bytes(root.path()));

    bool closedByCancel = false;
    OnNextDialog([&](QFileDialog* shown) {
        ShowFolderAndWaitUntilRead(shown, root.path());
        if (closeBox) {
            shown->close();
        } else {
            shown->reject();
        }
        closedByCancel = !shown->isVisible();
    });
    chosen = picker.Choose(nullptr);
    QVERIFY(closedByCancel);
    QVERIFY(chosen.empty());
}

void FolderPickerTest::aFileCannotBeConfirmed() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString file = root.path() + QStringLiteral("/page.html");
    {
        QFile page(file);
        QVERIFY(page.open(QIODevice::WriteOnly));
    }

    FolderPicker picker;
    bool stayedOpen = false;
    OnNextDialog([&](QFileDialog* shown) {
        ShowFolderAndWaitUntilRead(shown, root.path());
        TypeName(shown, QFileInfo(file).fileName());
        ClickChoose(shown);
        const bool stayedOpenAfterClick = shown->isVisible();
        static_cast<QDialog*>(shown)->accept();  // as the Enter key would
        stayedOpen = stayedOpenAfterClick && shown->isVisible();
        shown->reject();
    });
    const std::string chosen = picker.Choose(nullptr);

    QVERIFY(stayedOpen);
    QVERIFY(chosen.empty());
}

void FolderPickerTest::showsThePrompt_data() {
    QTest::addColumn<bool>("setPrompt");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("default prompt") << false << QStringLiteral("フォルダを選択してください。");
    QTest::newRow("prompt given to SetPrompt")
        << true << QStringLiteral("HTML目次を生成したいフォルダを指定して下さい。");
}

void FolderPickerTest::showsThePrompt() {
    QFETCH(bool, setPrompt);
    QFETCH(QString, prompt);
    FolderPicker picker;
    if (setPrompt) picker.SetPrompt(prompt);

    QString shownPrompt;
    QString caption;
    bool promptAboveFolders = false;
    OnNextDialog([&](QFileDialog* shown) {
        shownPrompt = PromptShown(shown);
        caption = shown->windowTitle();
        auto* label = shown->findChild<QLabel*>(QStringLiteral("folderPickerPrompt"));
        auto* folders = shown->findChild<QWidget*>(QStringLiteral("splitter"));
        promptAboveFolders = label != nullptr && folders != nullptr &&
                             label->geometry().bottom() < folders->geometry().top();
        shown->reject();
    });
    picker.Choose(nullptr);

    QCOMPARE(shownPrompt, prompt);
    QCOMPARE(caption, prompt);
    QVERIFY(promptAboveFolders);
}

QTEST_MAIN(FolderPickerTest)
#include "FolderPicker_test.moc"
