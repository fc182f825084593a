// The main window and the folder picker on a screen too small for their
// usual size: at 200 % the offscreen platform's 800x600 screen has room for 400x300.
#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "qt/FolderPicker.h"
#include "qt/MainWindow.h"

// Shows the main window and the folder picker at a doubled scale and checks that their frames, and
// the main window's visible controls, lie within the screen's available area. The scale is set
// before the application object exists; each test then waits until its window is exposed and
// compares rectangles in scaled pixels.
class MainWindowSmallScreenTest : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls initMain before it builds the QApplication. Qt reads the scale factor while
    // starting up, so setting it in initTestCase would be too late.
    static void initMain() { qputenv("QT_SCALE_FACTOR", "2"); }

  private slots:
    void everyControlIsOnTheScreen() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        // Keeps the test from passing for nothing: from x 315 even a width of 233 reaches 548,
        // beyond a room of 400.
        QVERIFY2(!room.contains(QRect(QPoint(315, 254), window.frameGeometry().size())),
                 "the usual place fits: the screen is not small");
        QTRY_VERIFY2(room.contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())));
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisible()) continue;
            const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(room.contains(shown), qPrintable(control->objectName()));
        }
    }

    void theFolderPickerIsOnTheScreen() {
        QRect shown, room;
        // Choose() blocks in its modal loop, so the timer is started first and fires inside that
        // loop. The reject() there lets Choose() return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            shown = dialog->frameGeometry();
            room = dialog->screen()->availableGeometry();
            dialog->reject();
        });
        FolderPicker().Choose(nullptr);
        QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                      .arg(shown.x())
                                                      .arg(shown.y())
                                                      .arg(shown.width())
                                                      .arg(shown.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
    }
};

QTEST_MAIN(MainWindowSmallScreenTest)
#include "MainWindowSmallScreen_test.moc"
