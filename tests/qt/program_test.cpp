// The window program as a whole: command-line runs ending by themselves with
// their exit status, a failed one staying open with its reason, and one copy
// per program file name (also after a copy crashed), which takes the folders
// of later starts.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>

#include "platform/SingleInstance.h"
#include "qt/WindowSession.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

using namespace testing_support;

namespace {

// What a copy refused for another one running says.
const QString kSecondCopy = Text("複数起動は出来ません");

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* variable, const QByteArray& value)
        : name(variable), had(qEnvironmentVariableIsSet(variable)), old(qgetenv(variable)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

  private:
    const char* name;
    bool had;
    QByteArray old;
};

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void commandLineRunEndsWithItsStatus_data();
    void commandLineRunEndsWithItsStatus();
    void failedCommandLineRunStaysOpenWithItsReason_data();
    void failedCommandLineRunStaysOpenWithItsReason();
    void noDisplayIsAClearError();
    void secondStartHandsItsFolderToTheRunningCopy();
    void aCrashedCopyBlocksNothing();
    void refusedCopyShowsTheMessageAndEnds();
    void lockFolderMustBePrivate();

  private:
    /// Starts the program with `arguments`, its locks in this test's folder.
    void Start(QProcess& process, const QStringList& arguments, const QString& workingFolder = {},
               const QString& desktopLog = {});
    /// True once `program` holds the program's lock.
    bool HoldsTheLock(const QProcess& program) const;
    /// True once the running copy takes the folders of later starts.
    bool Listens() const { return QFile::exists(lockFolder + "/zelkat.socket"); }

    QTemporaryDir temp;
    QString lockFolder;
};

void ProgramTest::initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Zelkat"));
    lockFolder = temp.filePath("locks");
    QVERIFY(QDir().mkpath(lockFolder));
}

void ProgramTest::Start(QProcess& process, const QStringList& arguments,
                        const QString& workingFolder, const QString& desktopLog) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELKAT_LOCK_DIR", lockFolder);
    if (!desktopLog.isEmpty()) environment.insert("ZELKAT_DESKTOP_LOG", desktopLog);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(ZELKAT_EXE), arguments);
    QVERIFY(process.waitForStarted(10000));
}

bool ProgramTest::HoldsTheLock(const QProcess& program) const {
    // Read from the system's table of locks: trying the lock ourselves would
    // hold it for a moment, and a copy starting then would be refused.
    return LockHolder(Bytes(lockFolder + "/zelkat.lock")) == program.processId();
}

void ProgramTest::commandLineRunEndsWithItsStatus_data() {
    QTest::addColumn<QString>("argument");       // relative to the test folder, or a bare name
    QTest::addColumn<QString>("workingFolder");  // relative to the test folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("pageFolder");  // empty: no page anywhere
    QTest::newRow("folder") << "@/site"
                            << "" << 0 << "site";
    QTest::newRow("file stands for its folder") << "@/site/b.txt"
                                                << "" << 0 << "site";
    QTest::newRow("bare file name") << "b.txt"
                                    << "site" << 0 << "site";
    QTest::newRow("relative folder") << "site"
                                     << "." << 0 << "site";
}

void ProgramTest::commandLineRunEndsWithItsStatus() {
    QFETCH(QString, argument);
    QFETCH(QString, workingFolder);
    QFETCH(int, status);
    QFETCH(QString, pageFolder);
    QTemporaryDir run;
    QVERIFY(WriteFile(run.filePath("site/a.html"), "<title>A</title>\n"));
    QVERIFY(WriteFile(run.filePath("site/b.txt"), "b"));
    QVERIFY(QDir().mkpath(run.filePath("empty")));
    QProcess program;
    const QString log = run.filePath("desktop.log");
    Start(program, {QString(argument).replace("@", run.path())},
          workingFolder.isEmpty() ? QString() : run.filePath(workingFolder), log);
    QVERIFY2(program.waitForFinished(30000), "the program did not end by itself");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    for (const char* folder : {"site", "empty"}) {
        const bool page =
            QFile::exists(run.filePath(QString::fromLatin1(folder) + "/zel_index.html"));
        QCOMPARE(page, pageFolder == QLatin1String(folder));
    }
    // The page's folder is opened after a success only.
    const QString opened = QString::fromUtf8(ReadFile(log));
    if (pageFolder.isEmpty())
        QCOMPARE(opened, QString());
    else
        QCOMPARE(opened, "open " + QUrl::fromLocalFile(run.filePath(pageFolder)).toString() + "\n");
}

void ProgramTest::failedCommandLineRunStaysOpenWithItsReason_data() {
    QTest::addColumn<QString>("argument");  // in the test's folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty folder") << "empty"
                                  << "フォルダ「empty」に目次にするファイルがありません";
    QTest::newRow("no HTML file") << "plain"
                                  << "フォルダ「plain」に目次にするファイルがありません";
    QTest::newRow("missing folder") << "no/such"
                                    << "フォルダ「such」を開けません（見つかりません）";
}

void ProgramTest::failedCommandLineRunStaysOpenWithItsReason() {
    // The program's session as a desktop starts it: the window stays with the
    // failure and its reason until the user closes it, and then ends with 1.
    QFETCH(QString, argument);
    QFETCH(QString, reason);
    QTemporaryDir run;
    QVERIFY(QDir().mkpath(run.filePath("empty")));
    QVERIFY(WriteFile(run.filePath("plain/notes.txt"), "n"));
    QVERIFY(WriteFile(run.filePath("plain/zel_index.html"), "an earlier page"));
    ScopedEnvironment locks("ZELKAT_LOCK_DIR", QFile::encodeName(temp.filePath("own-locks")));
    QString status, shownReason, tip;
    bool stayed = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* statusLabel = widget->findChild<QLabel*>("statusLabel");
            auto* reasonLabel = widget->findChild<QLabel*>("reasonLabel");
            if (!statusLabel || !reasonLabel || !reasonLabel->isVisible()) continue;
            status = statusLabel->text();
            shownReason = reasonLabel->text();
            tip = reasonLabel->toolTip();
            stayed = widget->isVisible();
            look.stop();
            widget->close();  // as the user closes it
        }
    });
    look.start();
    // Should the window never show its reason, the test still ends.
    QTimer::singleShot(30000, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
    });
    QCOMPARE(RunWindowSession(Bytes(run.filePath(argument)), "zelkat"), 1);
    QVERIFY(stayed);
    QCOMPARE(status, Text("HTML目次生成失敗"));
    QCOMPARE(shownReason, reason);
    QVERIFY2(tip.contains(run.filePath(argument)), qPrintable(tip));
    QCOMPARE(QString::fromUtf8(ReadFile(run.filePath("plain/zel_index.html"))),
             QStringLiteral("an earlier page"));
}

void ProgramTest::noDisplayIsAClearError() {
    QTemporaryDir run;
    QVERIFY(WriteFile(run.filePath("site/a.txt"), "a"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(variable);
    environment.insert("ZELKAT_LOCK_DIR", lockFolder);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZELKAT_EXE), {run.filePath("site")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("--batch"));
    QVERIFY(!QFile::exists(run.filePath("site/zel_index.html")));
}

void ProgramTest::secondStartHandsItsFolderToTheRunningCopy() {
    QTemporaryDir run;
    QVERIFY(WriteFile(run.filePath("site/a.html"), "<title>A</title>\n"));
    QVERIFY(WriteFile(run.filePath("other/b.html"), "<title>B</title>\n"));
    const QString log = run.filePath("desktop.log");
    QProcess first;
    Start(first, {}, {}, log);
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(first) && Listens(), 20000);

    // A second start with a folder (relative to its own current folder)
    // hands it over and ends with 0; the first copy runs on it, opens it and
    // stays, as after a drop.
    QProcess second;
    Start(second, {QStringLiteral("site")}, run.path(), log);
    QVERIFY2(second.waitForFinished(30000), "the second start did not end");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!second.readAllStandardError().contains(kSecondCopy.toUtf8()));
    const QString openSite = "open " + QUrl::fromLocalFile(run.filePath("site")).toString() + "\n";
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(ReadFile(log)), openSite, 20000);
    QVERIFY(QFile::exists(run.filePath("site/zel_index.html")));

    // Without a folder a start only raises the first copy's window; the next
    // folder is taken all the same.
    QProcess third;
    Start(third, {}, {}, log);
    QVERIFY(third.waitForFinished(30000));
    QCOMPARE(third.exitCode(), 0);
    QProcess fourth;
    Start(fourth, {run.filePath("other/b.html")}, {}, log);
    QVERIFY(fourth.waitForFinished(30000));
    QCOMPARE(fourth.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        QString::fromUtf8(ReadFile(log)),
        openSite + "open " + QUrl::fromLocalFile(run.filePath("other")).toString() + "\n", 20000);
    QCOMPARE(first.state(), QProcess::Running);  // still open

    // Nothing of another user's, nor anything but a hand-over, is taken: a
    // stray message gets no folder run.
    QLocalSocket stray;
    stray.connectToServer(lockFolder + "/zelkat.socket");
    QVERIFY(stray.waitForConnected(10000));
    stray.write(QByteArray("\0\0\0\x05hello", 9));
    QVERIFY(stray.waitForReadyRead(10000));
    QCOMPARE(stray.readAll(), QByteArray("0"));

    QCOMPARE(::kill(first.processId(), SIGTERM), 0);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 128 + SIGTERM);
    QVERIFY(!Listens());  // the socket goes with the copy
}

void ProgramTest::aCrashedCopyBlocksNothing() {
    QTemporaryDir run;
    QVERIFY(WriteFile(run.filePath("site/a.html"), "<title>A</title>\n"));
    // Folders opened are logged, not opened (nor asked of the desktop).
    const QString log = run.filePath("desktop.log");
    QProcess first;
    Start(first, {}, {}, log);
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(first) && Listens(), 20000);
    // A copy that dies holds nothing, the socket it left behind included:
    // the next one starts, runs and ends.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(Listens());
    QProcess next;
    Start(next, {run.filePath("site")}, {}, log);
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(QFile::exists(run.filePath("site/zel_index.html")));
}

void ProgramTest::refusedCopyShowsTheMessageAndEnds() {
    ScopedEnvironment locks("ZELKAT_LOCK_DIR", QFile::encodeName(lockFolder));
    SingleInstance running;
    QCOMPARE(running.Acquire("refusal-test").outcome, SingleInstance::Claim::Owned);

    // The lock's holder takes no folder (it does not listen): after a while
    // of waiting for it, the start is refused.
    MessageCatcher messages;
    QCOMPARE(RunWindowSession("", "refusal-test"), 1);
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(messages.Last().caption, QStringLiteral("Zelkat"));
    QCOMPARE(messages.Last().text, kSecondCopy);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());  // no window was made

    // Another program file name is not excluded.
    SingleInstance other;
    QCOMPARE(other.Acquire("refusal-test-2").outcome, SingleInstance::Claim::Owned);
}

void ProgramTest::lockFolderMustBePrivate() {
    const QString base = temp.filePath("tmp");
    QVERIFY(QDir().mkpath(base));
    ScopedEnvironment noChoice("ZELKAT_LOCK_DIR", QByteArray());
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QByteArray());
    ScopedEnvironment tempFolder("TMPDIR", QFile::encodeName(base));
    const QString own = base + QStringLiteral("/zelkat-%1").arg(getuid());

    std::string folder;
    errno = ENOENT;  // what an earlier call may have left: making the folder succeeds all the same
    const Status found = SingleInstance::LockFolder(folder);
    QVERIFY2(found.Is(Success::Done), found.error.text.c_str());
    QCOMPARE(QString::fromStdString(folder), own);
    struct stat status;
    QCOMPARE(lstat(folder.c_str(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0700u);

    // Planted by someone else: a link, or a folder that others may write to.
    QVERIFY(QDir(own).removeRecursively());
    QVERIFY(QDir().mkpath(base + "/elsewhere"));
    QVERIFY(QFile::link(base + "/elsewhere", own));
    const Status planted = SingleInstance::LockFolder(folder);
    QVERIFY(planted.Is(Success::Failed));
    QVERIFY(QString::fromStdString(planted.error.text).contains(own));
    SingleInstance instance;
    QCOMPARE(instance.Acquire("zelkat").outcome, SingleInstance::Claim::Unavailable);
    QVERIFY(!QFile::exists(base + "/elsewhere/zelkat.lock"));

    QVERIFY(QFile::remove(own));
    QVERIFY(QDir().mkpath(own));
    QVERIFY(chmod(own.toLocal8Bit().constData(), 0777) == 0);
    QVERIFY(SingleInstance::LockFolder(folder).Is(Success::Failed));
}

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
