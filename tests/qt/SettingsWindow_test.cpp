// The settings window of the Qt main window, and its choices kept between
// starts of the window in the settings file.
#include "qt/SettingsWindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "qt/DesktopServices.h"
#include "qt/MainWindow.h"
#include "qt/SettingsFile.h"
#include "support/WindowTestSupport.h"

using namespace testing_support;

namespace {

// Searches all levels below the parent for a control by object name. findChild gives null when the
// name or the widget class does not match, and the callers use the result at once, so the names
// here must follow those set in the window.
template <class Widget>
Widget* Find(QWidget* parent, const char* name) {
    return parent->findChild<Widget*>(QString::fromUtf8(name));
}

// Sets the settings window's controls to every choice that is not a default.
void ChooseAll(QWidget* window, const QString& patterns) {
    // Only the controls change here; nothing is taken over until the caller clicks OK. The
    // patterns stand one to a line.
    Find<QPlainTextEdit>(window, "excludeEdit")->setPlainText(patterns);
    Find<QCheckBox>(window, "hiddenBox")->setChecked(true);
    Find<QRadioButton>(window, "naturalOrderItem")->setChecked(true);
    Find<QCheckBox>(window, "foldersFirstBox")->setChecked(true);
    Find<QRadioButton>(window, "utf8Item")->setChecked(true);
    Find<QRadioButton>(window, "modernItem")->setChecked(true);
    Find<QCheckBox>(window, "strictBox")->setChecked(true);
}

}  // namespace

// Drives the settings window by its controls and keys, first through MainWindow and then on its
// own. In the MainWindow tests a handler is given to OnNextModal before the call that opens the
// window, because that call returns only after the window has closed. The handler fills in the
// controls and clicks a button; the test then reads Choices(), the caught messages or the written
// page. The last two tests show a SettingsWindow directly, without a modal loop, so they can send
// keys step by step.
class SettingsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this once before the other slots. The opener that does nothing keeps a finished
    // run from bringing up a page on the desktop.
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Zelkat"));
        DesktopServices::SetUrlOpener([](const QUrl&) {});
    }

    void theMainMenuOpensItWithTheChoicesInForce() {
        MainWindow window;
        QAction* item = window.findChild<QAction*>(QStringLiteral("settingsAction"));
        QVERIFY(item);
        QCOMPARE(item->text(), Text("設定(&O)..."));
        QVERIFY(window.findChild<QMenu*>(QStringLiteral("mainMenu"))->actions().contains(item));
        // Starts as false so that the test also fails if the handler never runs. A failing QVERIFY
        // inside the lambda leaves only the lambda, so the result is checked again outside.
        bool shownAsDefaults = false;
        OnNextModal([&](QWidget* modal) {
            QVERIFY(qobject_cast<SettingsWindow*>(modal));
            QCOMPARE(modal->windowTitle(), Text("設定"));
            shownAsDefaults = Find<QPlainTextEdit>(modal, "excludeEdit")->toPlainText().isEmpty() &&
                              !Find<QCheckBox>(modal, "hiddenBox")->isChecked() &&
                              Find<QRadioButton>(modal, "ntfsOrderItem")->isChecked() &&
                              Find<QRadioButton>(modal, "shiftJisItem")->isChecked() &&
                              Find<QRadioButton>(modal, "classicItem")->isChecked();
            // Every control is changed before Cancel, so a choice that slipped through would show
            // in the charset checked below.
            ChooseAll(modal, QStringLiteral(".git"));
            Find<QPushButton>(modal, "cancelButton")->click();
        });
        item->trigger();
        QVERIFY(shownAsDefaults);
        QCOMPARE(window.Choices().charset, PageCharset::ShiftJis);  // cancelled
    }

    void choicesSurviveARestartAndHoldForTheRuns() {
        QTemporaryDir temp;
        const QString file = temp.filePath(QStringLiteral("config/Zelkat/zelkat.conf"));
        {
            // The store is declared before the window and so is destroyed after it; the window can
            // use it for its whole life.
            SettingsFile store(file);
            MainWindow window;
            window.KeepChoicesIn(store);
            OnNextModal([&](QWidget* modal) {
                // The line break at the end must not make a third, empty pattern: two patterns are
                // loaded below, and the window shows them again without that last break.
                ChooseAll(modal, QStringLiteral(".git\n[#@]*\n"));
                Find<QPushButton>(modal, "okButton")->click();
            });
            window.EditSettings();
            QCOMPARE(window.Choices().charset, PageCharset::Utf8);
        }
        // A new window on the same settings file: the window of the next start.
        SettingsFile store(file);
        MainWindow window;
        MessageCatcher messages;
        window.KeepChoicesIn(store);
        const ContentsSettings& choices = window.Choices();
        QCOMPARE(choices.excludePatterns, (std::vector<std::string>{".git", "[#@]*"}));
        QVERIFY(choices.leaveOutHidden);
        QCOMPARE(choices.order.names, NameSort::Natural);
        QVERIFY(choices.order.foldersFirst);
        QCOMPARE(choices.charset, PageCharset::Utf8);
        QCOMPARE(choices.form, PageForm::Modern);
        QVERIFY(choices.strict);

        // The window shows them again, and a run writes its page with them.
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = Find<QRadioButton>(modal, "utf8Item")->isChecked() &&
                    Find<QCheckBox>(modal, "strictBox")->isChecked() &&
                    Find<QPlainTextEdit>(modal, "excludeEdit")->toPlainText() ==
                        QStringLiteral(".git\n[#@]*");
            // Cancel leaves the loaded choices in force for the run that follows.
            Find<QPushButton>(modal, "cancelButton")->click();
        });
        window.EditSettings();
        QVERIFY(shown);
        const QString folder = temp.filePath(QStringLiteral("site"));
        QVERIFY(WriteFile(folder + "/page.html", "<meta charset=\"UTF-8\"><title>頁</title>\n"));
        // This page is left out both by the pattern .git and by the choice to leave out hidden
        // items, so its absence below does not tell which of the two did it.
        QVERIFY(WriteFile(folder + "/.git/HEAD.html", "<title>head</title>\n"));
        // The spy has to exist before the drop starts the run. wait() then turns the event loop
        // for up to 20 seconds and is true only if the signal comes during that time.
        QSignalSpy finished(&window, &MainWindow::RunFinished);
        QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
        QVERIFY(finished.wait(20000));
        const QByteArray page = ReadFile(folder + "/zel_index.html");
        QVERIFY2(page.startsWith("<!DOCTYPE html>"), page.constData());
        // The title is looked for as UTF-8 bytes, so a page written in Shift_JIS would not match.
        QVERIFY(page.contains(QString::fromUtf8("頁").toUtf8()));
        QVERIFY(!page.contains("HEAD.html"));
    }

    void aTypedPathIsNoPatternAndTheWindowStaysOpen() {
        MainWindow window;
        MessageCatcher messages;
        bool stayedOpen = false;
        OnNextModal([&](QWidget* modal) {
            ChooseAll(modal, QStringLiteral("ok\nsrc/.git"));
            Find<QPushButton>(modal, "okButton")->click();
            // click() runs its slots before it returns, so by now the OK button has either closed
            // the window or refused to.
            stayedOpen = modal->isVisible();
        });
        window.EditSettings();
        QVERIFY(stayedOpen);
        QTRY_COMPARE(messages.Count(), 1);
        QVERIFY(messages.Last().text.contains(QStringLiteral("src/.git")));
        // One bad line refuses the whole edit: the good pattern "ok" is not taken over either.
        QCOMPARE(window.Choices().excludePatterns, std::vector<std::string>());
    }

    void aBrokenSettingsFileGivesTheDefaultsWithAMessage() {
        QTemporaryDir temp;
        const QString file = temp.filePath(QStringLiteral("zelkat.conf"));
        QVERIFY(WriteFile(file, "[General]\ncharset=EBCDIC\npage=modern\norder=\n"));
        SettingsFile store(file);
        MainWindow window;
        // The catcher stands before KeepChoicesIn so that the message about the file, which comes
        // later from the event loop, finds it in place.
        MessageCatcher messages;
        window.KeepChoicesIn(store);
        QTRY_COMPARE(messages.Count(), 1);  // shown once the event at hand is over
        QVERIFY(messages.Last().text.contains(QStringLiteral("EBCDIC")));
        QCOMPARE(window.Choices().charset, PageCharset::ShiftJis);
        QCOMPARE(window.Choices().form, PageForm::Modern);  // what could be read stays

        // A settings file that cannot be written: the choices still hold, and a message says so.
        const QString folderInTheWay = temp.filePath(QStringLiteral("blocked.conf"));
        QVERIFY(QDir().mkpath(folderInTheWay));
        SettingsFile blocked(folderInTheWay);
        // A second store replaces the choices as a whole: Modern, read from the first file, does
        // not carry over. The message count runs on through the test, from 1 to 2 here and to 3
        // after the failed save.
        window.KeepChoicesIn(blocked);
        QTRY_COMPARE(messages.Count(), 2);  // it cannot be read either: the defaults
        QCOMPARE(window.Choices().form, PageForm::Classic);
        OnNextModal([&](QWidget* modal) {
            Find<QRadioButton>(modal, "utf8Item")->setChecked(true);
            Find<QPushButton>(modal, "okButton")->click();
        });
        window.EditSettings();
        QCOMPARE(window.Choices().charset, PageCharset::Utf8);
        QTRY_COMPARE(messages.Count(), 3);
        QVERIFY(messages.Last().text.contains(QStringLiteral("blocked.conf")));
        QVERIFY(messages.Last().text.contains(Text("保存できません")));
    }

    void tabGoesThroughEveryControlWhateverIsChosen() {
        // Each group's item chosen in turn with the arrows, from the keyboard.
        for (int chosen = 0; chosen < 2; ++chosen) {
            SettingsWindow window(ContentsSettings{}, nullptr);
            window.show();
            // focusWidget() is null while no window of the program is active, and the lines below
            // use it without a check.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // The first control has the focus at the start.
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("excludeEdit"));
            const char* const items[3][2] = {{"ntfsOrderItem", "naturalOrderItem"},
                                             {"shiftJisItem", "utf8Item"},
                                             {"classicItem", "modernItem"}};
            if (chosen == 1) {
                for (const auto& group : items) {
                    auto* first = Find<QRadioButton>(&window, group[0]);
                    first->setFocus();
                    // The arrow key moves on from the item with the focus, so the focus must have
                    // arrived first.
                    QTRY_VERIFY(first->hasFocus());
                    QTest::keyClick(first, Qt::Key_Down);
                    QTRY_VERIFY(Find<QRadioButton>(&window, group[1])->isChecked());
                }
                // The arrows left the focus in the last group; both rounds have to start from the
                // patterns' box.
                Find<QWidget>(&window, "excludeEdit")->setFocus();
            }
            const QStringList forward = {"hiddenBox",      items[0][chosen], "foldersFirstBox",
                                         items[1][chosen], items[2][chosen], "strictBox",
                                         "okButton",       "cancelButton",   "excludeEdit"};
            for (const QString& next : forward) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
            }
            // The way back starts at excludeEdit, the last of the nine names. So at runs from 7,
            // cancelButton, down to 0, hiddenBox, and the step at -1 wraps round to excludeEdit
            // again.
            for (int at = forward.size() - 2; at >= -1; --at) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                             at < 0 ? forward.back() : forward[at]);
            }
        }
    }

    void theKeysOfADialogAndTheNamesItsItemsAreCalledBy() {
        {
            SettingsWindow window(ContentsSettings{}, nullptr);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Alt+U chooses UTF-8; Enter off the patterns' box takes OK.
            QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
            QTRY_VERIFY(Find<QRadioButton>(&window, "utf8Item")->isChecked());
            QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("excludeEdit"));
            // In the patterns' box Enter would begin a new line. Tab moves to hiddenBox, which
            // leaves Enter to the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(window.result(), static_cast<int>(QDialog::Accepted));
            QCOMPARE(window.Choices().charset, PageCharset::Utf8);
        }
        SettingsWindow window(ContentsSettings{}, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Find<QRadioButton>(&window, "utf8Item")->setChecked(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.result(), static_cast<int>(QDialog::Rejected));
        // Choices() follows the controls only once OK is taken: utf8Item is checked, yet after
        // Escape the charset is still the one passed in.
        QCOMPARE(window.Choices().charset, PageCharset::ShiftJis);

        // An item is called by its text without the mnemonic, inside its group.
        QAccessibleInterface* item =
            QAccessible::queryAccessibleInterface(Find<QRadioButton>(&window, "utf8Item"));
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("UTF-8"));
        QCOMPARE(item->parent()->role(), QAccessible::Grouping);
        QCOMPARE(item->parent()->text(QAccessible::Name), Text("文字コード"));
        QCOMPARE(item->text(QAccessible::Description), Text("文字コード"));
        // The box has no text of its own to be called by, so its name has to be the line that
        // explains it.
        QCOMPARE(QAccessible::queryAccessibleInterface(Find<QWidget>(&window, "excludeEdit"))
                     ->text(QAccessible::Name),
                 Text("除外する名前　1行に1つ。* ? [...] が使えます"));
        // OK and Cancel stand below the groups' frames.
        for (const char* button : {"okButton", "cancelButton"})
            for (const char* group : {"orderGroup", "charsetGroup", "pageGroup"})
                QVERIFY(!Find<QWidget>(&window, button)
                             ->geometry()
                             .intersects(Find<QGroupBox>(&window, group)->geometry()));
    }
};

// Makes the QApplication before the test object; no widget can be created without one.
QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindow_test.moc"
