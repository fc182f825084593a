// The window program as a whole: command-line runs ending by themselves with
// their exit status, the idle window for a missing path, and one copy per
// program file name (also after a copy crashed).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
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
    void missingPathOpensTheIdleWindow();
    void noDisplayIsAClearError();
    void secondCopyIsRefusedAndACrashedCopyBlocksNothing();
    void refusedCopyShowsTheMessageAndEnds();
    void lockFolderMustBePrivate();

  private:
    /// Starts the program with `arguments`, its locks in this test's folder.
    void Start(QProcess& process, const QStringList& arguments, const QString& workingFolder = {},
               const QString& desktopLog = {});
    /// True once `program` holds the program's lock.
    bool HoldsTheLock(const QProcess& program) const;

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
    QTest::newRow("empty folder") << "@/empty"
                                  << "" << 1 << "";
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

void ProgramTest::missingPathOpensTheIdleWindow() {
    QProcess program;
    Start(program, {temp.filePath("no/such/folder")});
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(program), 20000);
    // Up and idle, it ends only when told to: by the signal, with its status.
    // A run on the missing path would end it by itself, with the status of a
    // failed run (1).
    QCOMPARE(::kill(program.processId(), SIGTERM), 0);
    QVERIFY2(program.waitForFinished(30000), "the program did not end after the signal");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + SIGTERM);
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

void ProgramTest::secondCopyIsRefusedAndACrashedCopyBlocksNothing() {
    QTemporaryDir run;
    QVERIFY(WriteFile(run.filePath("site/a.txt"), "a"));
    QProcess first;
    Start(first, {});
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(first), 20000);

    // The refused copy says so on stderr and in its message box (here: the
    // desktop log, which closes the box at once), then ends by itself.
    QProcess second;
    const QString log = run.filePath("desktop.log");
    Start(second, {run.filePath("site")}, {}, log);
    QVERIFY2(second.waitForFinished(30000), "the refused copy did not end");
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(kSecondCopy));
    QCOMPARE(QString::fromUtf8(ReadFile(log)), "message " + kSecondCopy + "\n");
    QVERIFY(!QFile::exists(run.filePath("site/zel_index.html")));
    QCOMPARE(first.state(), QProcess::Running);  // the first copy is untouched

    // A copy that dies holds nothing: the next one starts, runs and ends.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QProcess third;
    Start(third, {run.filePath("site")});
    QVERIFY(third.waitForFinished(30000));
    QCOMPARE(third.exitCode(), 0);
    QVERIFY(QFile::exists(run.filePath("site/zel_index.html")));
}

void ProgramTest::refusedCopyShowsTheMessageAndEnds() {
    ScopedEnvironment locks("ZELKAT_LOCK_DIR", QFile::encodeName(lockFolder));
    SingleInstance running;
    QCOMPARE(running.Acquire("refusal-test").outcome, SingleInstance::Claim::Owned);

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
