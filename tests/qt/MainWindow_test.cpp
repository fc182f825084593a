// The main window driven as a user would: its form, drops, the menu commands,
// runs with their texts, stops and closing during a run.
#include "qt/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "qt/DesktopServices.h"
#include "qt/FolderPicker.h"
#include "qt/VersionWindow.h"
#include "support/WindowTestSupport.h"

using namespace testing_support;

namespace {

// The status texts of a run, as the user reads them.
const QString kReading = Text("ファイル読込中...");
const QString kDone = Text("HTML目次ファイル(zel_index.html)生成完了\n");
const QString kFailed = Text("HTML目次生成失敗");
const QString kBusy = Text("現在取り込み中です。完了まで次の操作はお待ち下さい");

QString Progress(const char* percent) {
    return Text("HTML目次ファイル生成中...\n(") + Text(percent) + Text("%)");
}

// Why `texts` is not what a run that wrote its page shows: the reading
// text, then progress texts in the order of `percentages` (the window may
// pass over any while it is busy, but never the last), then the success
// text. Empty when it is.
QString RunTextsDiffer(const QStringList& texts, const QStringList& percentages) {
    const QString shown = QStringLiteral(" in: ") + texts.join(QStringLiteral(" | "));
    // Three is the least a good run shows: reading, the last percentage, success. It also keeps
    // the index size() - 2 below on a progress text: with three texts it is 1, just after the
    // reading text.
    if (texts.size() < 3) return QStringLiteral("too few texts") + shown;
    if (texts.first() != kReading) return QStringLiteral("does not start with reading") + shown;
    if (texts.last() != kDone) return QStringLiteral("does not end with success") + shown;
    // Checked apart from the loop below, because the loop accepts gaps and would let a run pass
    // that stopped short of its last percentage.
    if (texts.at(texts.size() - 2) != percentages.last())
        return QStringLiteral("the last percentage is missing") + shown;
    // The search for each text starts after the place of the one before. With 0.00, 33.33, 66.67
    // and 100.00 expected, the texts 0.00, 66.67, 100.00 are found at 0, 2 and 3 and pass. A
    // second 0.00 is looked for from 1 on, is not found and is reported.
    int next = 0;
    for (int index = 1; index < texts.size() - 1; ++index) {
        const int at = percentages.indexOf(texts.at(index), next);
        if (at < 0) return QStringLiteral("out of order or unknown: ") + texts.at(index) + shown;
        next = at + 1;
    }
    return QString();
}

// The controls of the main window, found by their names.
struct Form {
    // Looks the controls up once, when built. findChild gives null for a name it does not find, so
    // a test checks Complete(), or the one pointer it takes, before use. The window owns the
    // controls: a pointer taken from a temporary Form stays good as long as the window lives.
    explicit Form(QWidget& window)
        : readFolder(window.findChild<QAction*>("chooseFolderAction")),
          stop(window.findChild<QAction*>("stopAction")),
          exit(window.findChild<QAction*>("quitAction")),
          about(window.findChild<QAction*>("versionAction")),
          status(window.findChild<QLabel*>("statusLabel")),
          htmlOnly(window.findChild<QCheckBox*>("htmlOnlyBox")),
          layouts(window.findChild<QGroupBox*>("layoutGroup")),
          separator(window.findChild<QLineEdit*>("separatorEdit")) {
        // The index follows the names layoutItem0 to layoutItem2. Item 0 is the one chosen at the
        // start, and item 2 is the horizontal layout, the one the separator belongs to.
        for (int index = 0; index < 3; ++index)
            layout[index] =
                window.findChild<QRadioButton*>(QStringLiteral("layoutItem%1").arg(index));
    }
    /// Every control was found.
    bool Complete() const {
        return readFolder && stop && exit && about && status && htmlOnly && layouts && separator &&
               layout[0] && layout[1] && layout[2];
    }
    /// The settings can be changed (no run holds them).
    bool SettingsEnabled() const {
        // True when all three are enabled, so its negation would hold with just one disabled. A
        // test that wants every one of them held during a run must ask each control by itself.
        return layouts->isEnabled() && htmlOnly->isEnabled() && separator->isEnabled();
    }

    QAction* readFolder;
    QAction* stop;
    QAction* exit;
    QAction* about;
    QLabel* status;
    QCheckBox* htmlOnly;
    QGroupBox* layouts;
    QRadioButton* layout[3] = {};
    QLineEdit* separator;
};

// A folder with `count` pages without a title, a0.html, a1.html, ...
void MakeFiles(const QString& folder, int count) {
    // mkpath also succeeds on a folder that is already there, so the rows of commandLineArgument
    // can call this on the same folder again and again.
    QDir().mkpath(folder);
    for (int index = 0; index < count; ++index)
        QVERIFY(WriteFile(folder + QStringLiteral("/a%1.html").arg(index), "x"));
}

}  // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test and every data row. The
// tests share the list of opened addresses and one temporary folder; those that need files take
// subfolder names of their own.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formHasTheControlsTextsAndStates();
    void everyTextFitsItsControl();
    void dropOfOneFolderRunsAndShowsProgress();
    void dropOfAFileRunsOnItsFolder();
    void dropOfSeveralItemsDoesNothing();
    void dropDuringARunShowsTheBusyMessage();
    void stopKeepsTheFolderAsItWas_data();
    void stopKeepsTheFolderAsItWas();
    void closingDuringARunWaitsForTheEndNotice();
    void emptyFolderEndsWithFailure();
    void runUsesTheSettingsOfItsStart();
    void commandLineArgument_data();
    void commandLineArgument();
    void readFolderCommandRunsOnTheChosenFolder();
    void aboutCommandShowsTheVersionWindow();

  private:
    // What the window asked the desktop to open since the current test or row began. It is filled
    // by the opener that init sets.
    QList<QUrl> opened;
    // Lives as long as the test object, so what one test writes is still there for the next. A new
    // test needs a subfolder name not yet used, or a page left by another could upset its checks
    // that no page exists.
    QTemporaryDir temp;
};

void MainWindowTest::initTestCase() {
    // As the program sets it: the caption of every message box.
    QApplication::setApplicationName(QStringLiteral("Zelkat"));
}

void MainWindowTest::init() {
    opened.clear();
    // Stands in for the desktop, so that a finished run is recorded here instead of opening a
    // window on the tester's screen.
    DesktopServices::SetUrlOpener([this](const QUrl& url) { opened.append(url); });
}

// The opener set by init refers to this object, so it is taken away after each test instead of
// being left to outlive it.
void MainWindowTest::cleanup() { DesktopServices::SetUrlOpener({}); }

void MainWindowTest::formHasTheControlsTextsAndStates() {
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("mainWindow"));
    QCOMPARE(window.windowTitle(), Text("HTML目次生成"));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.minimumSize(), window.maximumSize());  // not resizable
    QVERIFY(window.centralWidget()->width() >= 233);
    QVERIFY(window.centralWidget()->height() >= 151);

    struct Item {
        const char* name;
        const char* text;
        bool enabled;
    };
    const Item items[] = {
        {"chooseFolderAction", "HTML目次生成(&R)", true}, {"stopAction", "中断(&S)", false},
        {"settingsAction", "設定(&O)...", true},          {"quitAction", "終了(&X)", true},
        {"versionAction", "ﾊﾞｰｼﾞｮﾝ情報(&V)", true},
    };
    for (const Item& item : items) {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(item.name));
        QVERIFY2(action, item.name);
        QCOMPARE(action->text(), Text(item.text));
        QCOMPARE(action->isEnabled(), item.enabled);
    }
    QCOMPARE(window.findChild<QAction*>("stopAction")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(window.findChild<QMenu*>("mainMenu")->title(), Text("メイン(&M)"));
    QCOMPARE(window.findChild<QMenu*>("helpMenu")->title(), Text("情報(&H)"));
    const QList<QAction*> menus = window.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    // actions() counts separators as well as commands, so adding either to the first menu fails
    // here.
    QCOMPARE(menus[0]->menu()->actions().size(), 4);

    auto* label = window.findChild<QLabel*>("statusLabel");
    QVERIFY(label);
    QCOMPARE(label->text(),
             Text("この画面に目次を作りたい任意のフォルダをドラッグ＆ドロップしてください"));
    QVERIFY(label->wordWrap());
    QVERIFY(label->alignment() & Qt::AlignHCenter);

    auto* check = window.findChild<QCheckBox*>("htmlOnlyBox");
    QVERIFY(check);
    QCOMPARE(check->text(), Text("HTMLファイルのみを目次化(&F)"));
    QVERIFY(check->isChecked());
    QCOMPARE(check->toolTip(), Text(".html/.htm/.shtmlのみを目次対象とする場合はチェックする"));

    auto* group = window.findChild<QGroupBox*>("layoutGroup");
    QVERIFY(group);
    QCOMPARE(group->title(), Text("生成するHTML目次の形式(&L)"));
    QCOMPARE(
        group->toolTip(),
        Text("「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）"));
    // Form looks up three known names and would not notice a fourth button; counting the group's
    // radio buttons does.
    const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 3);
    Form form(window);
    QVERIFY(form.Complete());
    const char* const radioTexts[3] = {"縦出力（階層をインデントしない）",
                                       "縦出力(階層をインデントする)", "横出力[区切りを指定可能→]"};
    for (int index = 0; index < 3; ++index) {
        // QCOMPARE needs both sides to be of one type, hence the cast of the group to QWidget*.
        QCOMPARE(form.layout[index]->parentWidget(), static_cast<QWidget*>(group));
        QCOMPARE(form.layout[index]->text(), Text(radioTexts[index]));
        QCOMPARE(form.layout[index]->isChecked(), index == 0);
    }

    auto* edit = window.findChild<QLineEdit*>("separatorEdit");
    QVERIFY(edit);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(edit->font().bold());
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0, 255, 255));
    QVERIFY(edit->toolTip().isEmpty());
    QVERIFY(!edit->acceptDrops());  // a dropped folder goes to the window
}

void MainWindowTest::everyTextFitsItsControl() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The sizes checked below depend on the font. pixelSize() gives -1 for a font set in points,
    // so this also fails when the window's font was not set in pixels.
    QVERIFY2(window.font().pixelSize() == 12, qPrintable(window.font().family()));
    Form form(window);
    QVERIFY(form.Complete());

    // Every status text of a run, and the greeting, within the label's box.
    QLabel* label = form.status;
    // The greeting is read from the label here, before the loop overwrites it. 100.00 is the
    // percentage with the most digits, so shorter ones need no check of their own.
    const QString statuses[] = {label->text(), kReading, Progress("100.00"), kDone, kFailed};
    for (const QString& status : statuses) {
        label->setText(status);
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(status));
    }

    QWidget* client = window.centralWidget();
    QCheckBox* check = form.htmlOnly;
    QGroupBox* group = form.layouts;
    QVERIFY(check->sizeHint().width() <= check->width());
    QVERIFY(QFontMetrics(check->font()).height() <= check->height());
    // QRect's right() is x + width - 1, the last column inside. A control at x 0 that fills a
    // client 233 wide has right() 232, so "less than the width" allows it to touch the edge but
    // not to cross it. The same holds for bottom() and the height.
    QVERIFY(check->geometry().right() < client->width());
    QVERIFY(check->geometry().bottom() < group->y());

    const QFontMetrics groupMetrics(group->font());
    // The title is measured with its & sign, which is not drawn, so the check is slightly stricter
    // than what the user sees.
    QVERIFY(groupMetrics.horizontalAdvance(group->title()) + 16 <= group->width());
    QVERIFY(group->geometry().right() < client->width());
    for (QRadioButton* radio : form.layout) {
        QVERIFY2(radio->sizeHint().width() <= radio->width(), qPrintable(radio->text()));
        QVERIFY(QFontMetrics(radio->font()).height() <= radio->height());
        // A radio button's geometry is relative to the group, so it is compared with the group's
        // own contents and size, not with its place in the window.
        QVERIFY(radio->geometry().top() >= group->contentsRect().top());  // below the caption
        QVERIFY(radio->geometry().bottom() < group->height());
        QVERIFY(radio->geometry().right() < group->width());
    }
    // The third item's text ends left of the separator box, which lies over
    // the group and inside its frame.
    QLineEdit* edit = form.separator;
    QRadioButton* third = form.layout[2];
    // Adding the group's x to the button's x turns it into the client's coordinates, in which the
    // separator box is placed. sizeHint() is used instead of width() because the button itself may
    // reach under the box; what counts is where its text ends.
    QVERIFY(group->x() + third->x() + third->sizeHint().width() <= edit->x());
    QVERIFY(edit->geometry().right() < group->geometry().right());
    QVERIFY(group->geometry().contains(edit->geometry()));
    QVERIFY(QFontMetrics(edit->font()).height() <= edit->height() - 4);
    // QRect's center() rounds down to a whole pixel, so two boxes of odd and even height can be
    // aligned as well as possible and still differ by one.
    QVERIFY(qAbs(edit->geometry().center().y() - (group->y() + third->geometry().center().y())) <=
            1);
    QCOMPARE(client->height(), 151);
}

void MainWindowTest::dropOfOneFolderRunsAndShowsProgress() {
    const QString folder = temp.filePath("three");
    MakeFiles(folder, 3);
    MainWindow window;
    Form form(window);
    QVERIFY(form.Complete());
    QStringList texts;
    // Connected before the drop, since the reading text may be shown while the drop is still being
    // handled and RunTextsDiffer wants it first.
    connect(&window, &MainWindow::StatusTextShown, [&](const QString& text) { texts << text; });
    QSignalSpy finished(&window, &MainWindow::RunFinished);

    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
    // The checks up to the wait count on the end of the run being handled on this thread, which
    // happens only once wait() lets its events run.
    QVERIFY(window.IsRunning());
    QVERIFY(!form.readFolder->isEnabled());
    QVERIFY(form.stop->isEnabled());
    QVERIFY(!form.layouts->isEnabled() && !form.htmlOnly->isEnabled() &&
            !form.separator->isEnabled());
    QVERIFY(finished.wait(20000));

    // The spy keeps one argument list per signal: the first first() is the oldest signal, the
    // second its argument, whether the run wrote its page.
    QCOMPARE(finished.first().first().toBool(), true);
    // Three files give the steps 0/3, 1/3, 2/3 and 3/3, rounded to two decimals: 0.00, 33.33,
    // 66.67 and 100.00.
    const QString differs = RunTextsDiffer(
        texts, {Progress("0.00"), Progress("33.33"), Progress("66.67"), Progress("100.00")});
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(form.status->text(), kDone);
    QVERIFY(QFile::exists(folder + "/zel_index.html"));
    // Comparing whole lists also fails if the folder is opened twice, or if the page is opened
    // instead of the folder.
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
    QVERIFY(!window.IsRunning());
    QVERIFY(form.readFolder->isEnabled());
    QVERIFY(!form.stop->isEnabled());
    QVERIFY(form.SettingsEnabled());

    // A second run on a smaller folder starts afresh, at 0 and up to 100 per cent.
    const QString small = temp.filePath("one");
    MakeFiles(small, 1);
    // The connected lambda goes on appending, so the first run's texts must go before the second
    // starts. The spy needs no clearing, as wait() waits for a further signal.
    texts.clear();
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(small)}));
    QVERIFY(finished.wait(20000));
    const QString smallDiffers = RunTextsDiffer(texts, {Progress("0.00"), Progress("100.00")});
    QVERIFY2(smallDiffers.isEmpty(), qPrintable(smallDiffers));
}

void MainWindowTest::dropOfAFileRunsOnItsFolder() {
    const QString folder = temp.filePath("byfile");
    MakeFiles(folder, 2);
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder + "/a1.html")}));
    QVERIFY(finished.wait(20000));
    QVERIFY(QFile::exists(folder + "/zel_index.html"));
    // The folder is opened, not the file that was dropped.
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
}

void MainWindowTest::dropOfSeveralItemsDoesNothing() {
    const QString first = temp.filePath("several1");
    const QString second = temp.filePath("several2");
    MakeFiles(first, 1);
    MakeFiles(second, 1);
    MainWindow window;
    QLabel* label = Form(window).status;
    QVERIFY(label);
    const QString greeting = label->text();
    QSignalSpy shown(&window, &MainWindow::StatusTextShown);
    // Set up before the drops, so that a message box would be counted instead of blocking the
    // test.
    MessageCatcher messages;
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    QVERIFY(Drop(&window, {}));  // and an empty drop
    // A message for a drop is queued for once the drop is over: carry out
    // every queued call.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!window.IsRunning());
    QCOMPARE(shown.count(), 0);
    QCOMPARE(messages.Count(), 0);
    QCOMPARE(label->text(), greeting);
    QVERIFY(!QFile::exists(first + "/zel_index.html"));
    QVERIFY(!QFile::exists(second + "/zel_index.html"));
}

void MainWindowTest::dropDuringARunShowsTheBusyMessage() {
    const QString folder = temp.filePath("busy");
    const QString other = temp.filePath("busy-other");
    MakeFiles(folder, 3);
    MakeFiles(other, 1);
    MainWindow window;
    WorkerGate gate;
    RunWatch watch;
    watch.onScanned = [&](std::size_t) { gate.Arrive(); };
    window.WatchRunsWith(&watch);
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
    // The second drop must fall within the run. Three tiny files could be finished before it, so
    // the test goes on only once the worker stands at the gate.
    QTRY_VERIFY_WITH_TIMEOUT(gate.Reached(), 20000);

    MessageCatcher messages;
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(other)}));
    QTRY_COMPARE_WITH_TIMEOUT(messages.Count(), 1, 20000);
    QCOMPARE(messages.Last().caption, QStringLiteral("Zelkat"));
    QCOMPARE(messages.Last().text, kBusy);
    QVERIFY(window.IsRunning());  // the run goes on

    gate.Open();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(QFile::exists(folder + "/zel_index.html"));
    // The refused drop is not kept for later either: its folder has no page after the first run
    // has ended.
    QVERIFY(!QFile::exists(other + "/zel_index.html"));
}

void MainWindowTest::stopKeepsTheFolderAsItWas_data() {
    QTest::addColumn<bool>("duringTheScan");
    QTest::newRow("during the scan") << true;
    QTest::newRow("during the writing") << false;
}

void MainWindowTest::stopKeepsTheFolderAsItWas() {
    QFETCH(bool, duringTheScan);
    // Each row gets its own folder, so the second does not find what the first left.
    const QString folder = temp.filePath(duringTheScan ? "stopscan" : "stopwrite");
    MakeFiles(folder, 5);
    const QByteArray earlier = "<html>an earlier page</html>\r\n";
    QVERIFY(WriteFile(folder + "/zel_index.html", earlier));
    // Taken with the earlier page in place. Comparing the names again at the end shows a leftover
    // file next to the page, which comparing the page's bytes alone would miss.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    MainWindow window;
    Form form(window);
    QVERIFY(form.Complete());
    form.htmlOnly->setChecked(false);  // every file goes into the page
    QStringList texts;
    connect(&window, &MainWindow::StatusTextShown, [&](const QString& text) { texts << text; });
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    bool idleWhenStopReturned = false;
    // Counted on the worker's thread and read on the test's, hence atomic.
    std::atomic<int> namesScanned{0};
    // At the first name scanned, or the first entry of the page, the worker
    // waits at the gate and has the window stop. The gate is opened by a call
    // queued just before the stop: the stop's own wait for the worker
    // carries it out once the request is made, so the run sees it at its
    // next poll.
    WorkerGate gate;
    // Calls from the worker go through the window's own post, as the run's do.
    const auto stopFromTheWorker = [&] {
        window.Post([&] {
            QMetaObject::invokeMethod(
                &window, [&] { gate.Open(); }, Qt::QueuedConnection);
            form.stop->trigger();
            // Read straight after trigger() returns, this shows that the stop command does not
            // merely ask: by then the run has ended and its one end signal has been sent.
            idleWhenStopReturned = !window.IsRunning() && finished.count() == 1;
        });
        // Post only queues the call above, so the worker gets here and is held until the window's
        // thread opens the gate.
        gate.Arrive();
    };
    RunWatch watch;
    window.WatchRunsWith(&watch);
    watch.onScanned = [&](std::size_t) {
        // The increment stands first so that names are counted in both rows; with the operands
        // swapped, the writing row would count none.
        if (namesScanned++ == 0 && duringTheScan) stopFromTheWorker();
    };
    watch.onProgressed = [&](std::size_t done, std::size_t) {
        // One entry of five is done, so the page is begun but not finished. The run has come to 20
        // per cent, and 100.00 must not appear among its texts.
        if (done == 1 && !duringTheScan) stopFromTheWorker();
    };
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);

    QVERIFY(idleWhenStopReturned);
    QCOMPARE(finished.first().first().toBool(), false);
    if (duringTheScan) QCOMPARE(namesScanned.load(), 1);  // the scan ended at the next name
    QCOMPARE(texts.last(), kFailed);
    QCOMPARE(form.status->text(), kFailed);
    QVERIFY(!texts.contains(Progress("100.00")));
    QCOMPARE(ReadFile(folder + "/zel_index.html"), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(opened.isEmpty());
    QVERIFY(!form.stop->isEnabled());
}

void MainWindowTest::closingDuringARunWaitsForTheEndNotice() {
    const QString folder = temp.filePath("close");
    MakeFiles(folder, 4);
    MainWindow window;
    // Needed for the wait below: a window that was never shown is not visible, and the wait for it
    // to close would end at once.
    window.show();
    QLabel* label = Form(window).status;
    QVERIFY(label);
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    bool endedBeforeCloseReturned = false;
    bool workerCallCarriedOut = false;
    std::atomic<int> seen{0};
    Latch carriedOut;
    // At the first entry the worker queues the close, then a call of its own
    // and waits for that, as it does for everything it shows. The close runs
    // first, inside a queued call, with the worker's call already queued:
    // it must still get that call carried out (a glib dispatcher quirk once
    // hung here) and return only once the run has ended.
    RunWatch watch;
    window.WatchRunsWith(&watch);
    watch.onScanned = [&](std::size_t) {
        // Only the first entry queues the close. A later one would just be counted, and the check
        // of seen at the end would then fail.
        if (seen++ != 0) return;
        window.Post([&] {
            window.close();
            // Noted right after close() returns, inside the same queued call, so a run that ended
            // only a little later would be found out.
            endedBeforeCloseReturned = finished.count() == 1 && !window.IsRunning();
        });
        window.Post([&] { carriedOut.Set(); });
        // Blocks the worker until the window's thread has carried out the call queued above. If
        // close() waited for the worker without running queued calls, the two would wait for each
        // other.
        workerCallCarriedOut = carriedOut.Wait();
    };
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 90000);
    QVERIFY2(workerCallCarriedOut, "the close did not carry out the worker's call");
    QVERIFY(endedBeforeCloseReturned);
    QCOMPARE(seen.load(), 1);  // stopped at the next name
    // Closing hides the window, but it lives on the stack until the test returns, so its label can
    // still be read.
    QCOMPARE(label->text(), kFailed);
    QVERIFY(!QFile::exists(folder + "/zel_index.html"));
}

void MainWindowTest::emptyFolderEndsWithFailure() {
    const QString folder = temp.filePath("empty");
    QVERIFY(QDir().mkpath(folder));
    MainWindow window;
    QStringList texts;
    connect(&window, &MainWindow::StatusTextShown, [&](const QString& text) { texts << text; });
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), false);
    // The exact list is compared, so a single progress text, even 0.00, would fail: with nothing
    // to index, the run goes from reading straight to failure.
    QCOMPARE(texts, QStringList({kReading, kFailed}));
    QVERIFY(!QFile::exists(folder + "/zel_index.html"));
    QVERIFY(opened.isEmpty());
    QVERIFY(!window.IsRunning() && Form(window).readFolder->isEnabled());
}

void MainWindowTest::runUsesTheSettingsOfItsStart() {
    const QString folder = temp.filePath("settings");
    MakeFiles(folder, 2);
    MainWindow window;
    Form form(window);
    QVERIFY(form.Complete());
    form.layout[2]->setChecked(true);
    form.htmlOnly->setChecked(false);
    form.separator->setText(QStringLiteral(" :: "));
    WorkerGate gate;
    RunWatch watch;
    watch.onScanned = [&](std::size_t) { gate.Arrive(); };
    window.WatchRunsWith(&watch);
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QVERIFY(Drop(&window, {QUrl::fromLocalFile(folder)}));
    QTRY_VERIFY_WITH_TIMEOUT(gate.Reached(), 20000);

    // Changed behind the run's back: the run keeps what was set at its start.
    form.layout[0]->setChecked(true);
    // Disabling a control keeps the user out, not the program: setChecked and setText still work
    // during the run. The test uses that to change all three settings while the worker is held at
    // the gate.
    form.htmlOnly->setChecked(true);
    form.separator->setText(QStringLiteral("#"));
    gate.Open();
    QVERIFY(finished.wait(20000));
    // Asked after the run, when the controls show the new values. RunSettings() must still give
    // those of the start: horizontal, all files, " :: ".
    QVERIFY(window.RunSettings().layout == Layout::Horizontal);
    QCOMPARE(window.RunSettings().htmlOnly, false);
    QCOMPARE(window.RunSettings().separatorText, std::string(" :: "));
    const QByteArray page = ReadFile(folder + "/zel_index.html");
    QVERIFY(page.contains("a0.html") && page.contains("a1.html"));
    // The page itself is checked too, since the settings could be kept rightly and yet not be
    // used. With two files in the horizontal layout there is a place between items for the
    // separator to appear.
    QVERIFY(page.contains(" :: "));
}

void MainWindowTest::commandLineArgument_data() {
    QTest::addColumn<QString>("argument");  // relative to the test folder
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("runFolder");
    QTest::newRow("folder") << "cmd" << true << "cmd";
    QTest::newRow("file stands for its folder") << "cmd/a0.html" << true << "cmd";
    // BARE is a marker, not a path: the test turns it into the plain name a0.html, which can be
    // found only from the current folder.
    QTest::newRow("bare file name: current folder") << "BARE" << true << "cmd";
    QTest::newRow("missing path") << "cmd/nothing-here" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void MainWindowTest::commandLineArgument() {
    QFETCH(QString, argument);
    QFETCH(bool, runs);
    QFETCH(QString, runFolder);
    const QString folder = temp.filePath("cmd");
    MakeFiles(folder, 1);
    const QString previous = QDir::currentPath();
    // Set for every row, though only the bare name depends on it; the other rows give a path below
    // the temporary folder or nothing.
    QDir::setCurrent(folder);
    std::string given;
    if (argument == "BARE")
        given = "a0.html";
    else if (!argument.isEmpty())
        given = Bytes(temp.filePath(argument));

    MainWindow window;
    QSignalSpy endRequested(&window, &MainWindow::ProgramEndRequested);
    QCOMPARE(window.StartFromArgument(given), runs);
    // Put back while the run may still be going, so a relative name must have been resolved by the
    // time StartFromArgument returns.
    QDir::setCurrent(previous);
    // Depends on whether an argument was given, not on whether it could be used: for
    // cmd/nothing-here no run starts, yet ExitWhenDone() is true. Only the empty argument leaves
    // it false.
    QCOMPARE(window.ExitWhenDone(), !given.empty());
    QCOMPARE(window.IsRunning(), runs);
    // The two rows that start no run end here, as there is no end of a run to wait for.
    if (!runs) return;
    QVERIFY(endRequested.wait(20000));
    QCOMPARE(endRequested.first().first().toInt(), 0);
    QVERIFY(QFile::exists(temp.filePath(runFolder) + "/zel_index.html"));
}

void MainWindowTest::readFolderCommandRunsOnTheChosenFolder() {
    const QString folder = temp.filePath("chosen");
    MakeFiles(folder, 2);
    MainWindow window;
    window.show();
    QAction* readFolder = Form(window).readFolder;
    QVERIFY(readFolder);
    QSignalSpy finished(&window, &MainWindow::RunFinished);
    QStringList prompts;

    // Cancelled: nothing happens.
    FolderPicker::AnswerNextShowing([&](const QString& prompt) {
        // The prompt is noted at both showings. The empty string returned next is what Choose()
        // gives for a cancelled dialog.
        prompts << prompt;
        return std::string();
    });
    readFolder->trigger();
    QVERIFY(!window.IsRunning());

    FolderPicker::AnswerNextShowing([&](const QString& prompt) {
        prompts << prompt;
        return Bytes(folder);
    });
    readFolder->trigger();
    const QString prompt = Text("HTML目次を生成したいフォルダを指定して下さい。");
    // Two equal entries show that the command asked once per trigger, with the same prompt, and
    // that the cancelled showing did not change the next.
    QCOMPARE(prompts, QStringList({prompt, prompt}));
    QVERIFY(window.IsRunning());
    QVERIFY(finished.wait(20000));
    QVERIFY(QFile::exists(folder + "/zel_index.html"));
}

void MainWindowTest::aboutCommandShowsTheVersionWindow() {
    MainWindow window;
    QAction* about = Form(window).about;
    QVERIFY(about);
    QWidget* shown = nullptr;
    // Prepared before the command is triggered, because trigger() does not return while the modal
    // window is open; closing it from inside its loop lets the test go on.
    OnNextModal([&](QWidget* modal) {
        shown = modal;
        modal->close();
    });
    about->trigger();
    QVERIFY(qobject_cast<VersionWindow*>(shown));
    QCOMPARE(shown->parentWidget(), static_cast<QWidget*>(&window));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindow_test.moc"
