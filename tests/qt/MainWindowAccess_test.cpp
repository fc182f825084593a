// The main window for every user: why a run wrote no page, the keyboard
// alone, names for assistive technology, colours under a dark style.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "qt/AccessEvents.h"
#include "qt/DesktopServices.h"
#include "qt/MainWindow.h"
#include "qt/VersionWindow.h"
#include "support/WindowTestSupport.h"

using namespace testing_support;

namespace {

// WCAG 2's contrast ratio of two colours.
double Luminance(const QColor& colour) {
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// A dark palette of the kind dark styles bring: light text on dark grey.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    dark.setColor(QPalette::Link, QColor(120, 174, 237));
    return dark;
}

// The accessible name and description of `widget`, as a screen reader reads them.
QString AccessibleText(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QString();
}

// The events sent to assistive technology while it lives: their kind and
// the object name of what they are about.
class AccessEvents {
  public:
    AccessEvents() {
        WatchAccessEventsWith([this](QAccessibleEvent& event) {
            if (event.object())
                events.append(qMakePair(event.type(), event.object()->objectName()));
        });
    }
    ~AccessEvents() { WatchAccessEventsWith({}); }
    int Count(QAccessible::Event kind, const QString& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), qMakePair(kind, name)));
    }
    void Clear() { events.clear(); }

  private:
    QList<QPair<QAccessible::Event, QString>> events;
};

}  // namespace

class MainWindowAccessTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        DesktopServices::SetUrlOpener([](const QUrl&) {});
    }
    void cleanup() { DesktopServices::SetUrlOpener({}); }

    void aRunWithoutAPageShowsWhy_data();
    void aRunWithoutAPageShowsWhy();
    void everyControlIsReachedByKeyboard();
    void everyControlHasANameAndADescription();
    void theSeparatorReadsUnderADarkStyle();
    void theEndOfARunIsAnnouncedAndProgressIsNot();

  private:
    QTemporaryDir temp;
};

void MainWindowAccessTest::aRunWithoutAPageShowsWhy_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty folder") << "空のフォルダ" << false
                                  << "フォルダ「空のフォルダ」に目次にするファイルがありません";
    // Reading the process's own memory from its start fails: a page that
    // cannot be read whoever runs the test.
    // The page is written without it, and the reason line says so.
    QTest::newRow("unreadable page")
        << "unreadable" << false << "一部のフォルダやファイルを読めませんでした（「b.html」）";
    QTest::newRow("stopped") << "stopped" << true << "ユーザーの操作で中断しました";
}

void MainWindowAccessTest::aRunWithoutAPageShowsWhy() {
    QFETCH(QString, folder);
    QFETCH(bool, stop);
    QFETCH(QString, reason);
    const QString path = temp.filePath(folder);
    QVERIFY(QDir().mkpath(path));
    if (folder != QStringLiteral("空のフォルダ")) {
        QVERIFY(WriteFile(path + "/a.html", "<title>A</title>\n"));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path + "/b.html"));
    }
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* reasonLabel = window.findChild<QLabel*>("reasonLabel");
    QVERIFY(reasonLabel && !reasonLabel->isVisible());
    RunWatch watch;
    WorkerGate gate;
    std::atomic<bool> stopAsked{false};
    if (stop) {
        // The worker waits at its first entry while the window stops the
        // run; the gate opens from within the stop's own wait.
        watch.onScanned = [&](std::size_t) {
            if (stopAsked.exchange(true)) return;
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    QMetaObject::invokeMethod(
                        &window, [&] { gate.Open(); }, Qt::QueuedConnection);
                    window.findChild<QAction*>("stopAction")->trigger();
                },
                Qt::QueuedConnection);
            gate.Arrive();
        };
    }
    window.WatchRunsWith(&watch);
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(path)}));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    const QString status = folder == QStringLiteral("unreadable")
                               ? Text("HTML目次ファイル(zel_index.html)生成完了\n")
                               : Text("HTML目次生成失敗");
    QCOMPARE(window.findChild<QLabel*>("statusLabel")->text(), status);
    QCOMPARE(reasonLabel->text(), reason);
    QVERIFY(reasonLabel->isVisible());
    QCOMPARE(AccessibleText(reasonLabel, QAccessible::Name), reason);
    // The tool tip names the whole path.
    if (!stop) QVERIFY2(reasonLabel->toolTip().contains(path), qPrintable(reasonLabel->toolTip()));
    // The reason is drawn within the window, over no other control.
    QVERIFY(reasonLabel->heightForWidth(reasonLabel->width()) <= reasonLabel->height());
    QVERIFY(reasonLabel->geometry().bottom() < window.findChild<QGroupBox*>("layoutGroup")->y());
    // The next run clears it.
    QVERIFY(QDir(temp.filePath("good")).exists() || QDir().mkpath(temp.filePath("good")));
    QVERIFY(WriteFile(temp.filePath("good") + "/a.html", "<title>A</title>\n"));
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(temp.filePath("good"))}));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
    QVERIFY(!reasonLabel->isVisible());
}

void MainWindowAccessTest::everyControlIsReachedByKeyboard() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* check = window.findChild<QCheckBox*>("htmlOnlyBox");
    auto* group = window.findChild<QGroupBox*>("layoutGroup");
    auto* edit = window.findChild<QLineEdit*>("separatorEdit");
    QRadioButton* items[3];
    for (int index = 0; index < 3; ++index)
        items[index] = window.findChild<QRadioButton*>(QStringLiteral("layoutItem%1").arg(index));

    // Tab: the layout's chosen item, the check box, the separator, round again.
    items[0]->setFocus();
    QTRY_VERIFY(items[0]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(check->hasFocus());
    QTest::keyClick(check, Qt::Key_Tab);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_VERIFY(items[0]->hasFocus());
    QTest::keyClick(items[0], Qt::Key_Backtab);
    QTRY_VERIFY(edit->hasFocus());
    // The arrows choose among the items; Space toggles the check box.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(items[0], Qt::Key_Down);
    QTRY_VERIFY(items[1]->isChecked() && items[1]->hasFocus());
    QTest::keyClick(items[1], Qt::Key_Tab);
    QTRY_VERIFY(check->hasFocus());
    QVERIFY(check->isChecked());
    QTest::keyClick(check, Qt::Key_Space);
    QVERIFY(!check->isChecked());

    // The mnemonics: Alt+F toggles the check box, Alt+L goes to the layout.
    QCOMPARE(check->text(), Text("HTMLファイルのみを目次化(&F)"));
    QCOMPARE(group->title(), Text("生成するHTML目次の形式(&L)"));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(check->isChecked());
    QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(group->isAncestorOf(QApplication::focusWidget()));
}

void MainWindowAccessTest::everyControlHasANameAndADescription() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const char* const names[] = {"statusLabel", "htmlOnlyBox", "layoutGroup",  "layoutItem0",
                                 "layoutItem1", "layoutItem2", "separatorEdit"};
    for (const char* name : names) {
        QWidget* control = window.findChild<QWidget*>(name);
        QVERIFY2(control, name);
        QVERIFY2(!AccessibleText(control, QAccessible::Name).isEmpty(), name);
        QVERIFY2(!AccessibleText(control, QAccessible::Description).isEmpty(), name);
        QVERIFY2(!AccessibleText(control, QAccessible::Name).contains('&'), name);
    }
    QCOMPARE(AccessibleText(window.findChild<QWidget*>("separatorEdit"), QAccessible::Name),
             Text("区切り文字"));

    // A label is called by what it shows: its name follows the status.
    const QString empty = temp.filePath("announced");
    QVERIFY(QDir().mkpath(empty));
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(empty)}));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(AccessibleText(window.findChild<QWidget*>("statusLabel"), QAccessible::Name),
             Text("HTML目次生成失敗"));

    // The version window: every control named, the link by keyboard.
    VersionWindow version(&window);
    version.show();
    QVERIFY(QTest::qWaitForWindowActive(&version));
    for (QWidget* control : version.findChildren<QWidget*>()) {
        QVERIFY2(!AccessibleText(control, QAccessible::Name).isEmpty(),
                 qPrintable(control->objectName()));
        QVERIFY2(!AccessibleText(control, QAccessible::Description).isEmpty(),
                 qPrintable(control->objectName()));
    }
    QList<QUrl> opened;
    DesktopServices::SetUrlOpener([&](const QUrl& url) { opened << url; });
    auto* link = version.findChild<QLabel*>("homepageLink");
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    QCOMPARE(QAccessible::queryAccessibleInterface(link)->role(), QAccessible::Link);
    link->setFocus();
    QTRY_VERIFY(link->hasFocus());
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    QCOMPARE(opened.size(), 2);
    QVERIFY(version.isVisible());  // Enter on the link is not the OK button
}

void MainWindowAccessTest::theSeparatorReadsUnderADarkStyle() {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* edit = window.findChild<QLineEdit*>("separatorEdit");
    const QPalette shown = edit->palette();
    QVERIFY2(Contrast(shown.color(QPalette::Text), shown.color(QPalette::Base)) >= 4.5,
             qPrintable(shown.color(QPalette::Text).name()));
    // The rest keeps the style's colours.
    QCOMPARE(window.findChild<QLabel*>("statusLabel")->palette().color(QPalette::WindowText),
             QColor(238, 238, 236));
    // The version window's link takes the style's link colour, and where
    // that does not read (pure blue on dark grey), one that does.
    VersionWindow version(&window);
    auto* link = version.findChild<QLabel*>("homepageLink");
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(120, 174, 237));
    QPalette blueLinks = DarkPalette();
    blueLinks.setColor(QPalette::Link, QColor(0, 0, 255));
    QApplication::setPalette(blueLinks);
    VersionWindow blue(&window);
    const QPalette linkShown = blue.findChild<QLabel*>("homepageLink")->palette();
    QVERIFY(Contrast(linkShown.color(QPalette::WindowText), linkShown.color(QPalette::Window)) >=
            4.5);
    QApplication::setPalette(before);
}

void MainWindowAccessTest::theEndOfARunIsAnnouncedAndProgressIsNot() {
    QTemporaryDir folders;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At the start, the chosen item has the focus.
    QTRY_COMPARE(QApplication::focusWidget(), window.findChild<QWidget*>("layoutItem0"));
    AccessEvents events;
    // Progress: a few name changes a second at most, however many texts.
    QElapsedTimer clock;
    clock.start();
    for (int percent = 0; percent < 3000; ++percent)
        window.ShowStatus(std::to_string(percent % 100) + "%");
    const qint64 elapsed = clock.elapsed();
    QVERIFY(events.Count(QAccessible::NameChanged, "statusLabel") <= 1 + elapsed * 4 / 1000);

    // A run that writes no page: its status and its reason are announced as
    // notifications that show, with alerts.
    events.Clear();
    QVERIFY(QDir().mkpath(folders.filePath("empty")));
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folders.filePath("empty"))}));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    for (const char* label : {"statusLabel", "reasonLabel"}) {
        QVERIFY2(events.Count(QAccessible::Alert, label) == 1, label);
        QVERIFY2(events.Count(QAccessible::ObjectShow, label) >= 1, label);
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(label));
        QCOMPARE(face->role(), QAccessible::Notification);
    }
    QCOMPARE(AccessibleText(window.findChild<QWidget*>("statusLabel"), QAccessible::Name),
             Text("HTML目次生成失敗"));
    QVERIFY(AccessibleText(window.findChild<QWidget*>("reasonLabel"), QAccessible::Name)
                .contains(QStringLiteral("empty")));
}

QTEST_MAIN(MainWindowAccessTest)
#include "MainWindowAccess_test.moc"
