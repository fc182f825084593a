#include "app/MainWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>

#include "app/DesktopServices.h"
#include "app/FolderPicker.h"
#include "app/JapaneseFont.h"
#include "app/RunWorker.h"
#include "app/ShowMessage.h"
#include "app/VersionWindow.h"
#include "platform/RunFolder.h"
#include "run/ExitStatus.h"
#include "run/RunTexts.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The pace of progress repaints: smooth to the eye, cheap for the run.
constexpr int kProgressRefreshMs = 40;

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Text("HTML目次生成"));
    setFont(JapaneseFont(12));
    BuildMenu();
    BuildForm();
    setAcceptDrops(true);
    versionWindow = new VersionWindow(this);
    versionWindow->hide();

    statusRefresh = new QTimer(this);
    statusRefresh->setSingleShot(true);
    statusRefresh->setInterval(kProgressRefreshMs);
    connect(statusRefresh, &QTimer::timeout, this, &MainWindow::ShowPendingProgress);
}

MainWindow::~MainWindow() {
    if (isRunning) StopRun();
    // The end notice has been handled, so the worker needs nothing more
    // from this thread and a plain wait cannot block.
    if (worker) worker->wait();
}

bool MainWindow::StartFromArgument(const std::string& firstArgument) {
    std::string folder;
    if (ResolveRunFolder(firstArgument, CurrentFolder(), folder).Is(RunTarget::Missing))
        return false;
    StartRun(folder);
    exitWhenDone = true;
    return true;
}

void MainWindow::SetSettingsEnabled(bool enabled) {
    htmlOnlyBox->setEnabled(enabled);
    layoutGroup->setEnabled(enabled);
    separatorEdit->setEnabled(enabled);
}

ContentsSettings MainWindow::SnapshotSettings() const {
    ContentsSettings settings;
    settings.layout = LAYOUT_VERTICAL_FLAT;
    for (int index = 0; index < 3; ++index)
        if (layoutItems[index]->isChecked()) settings.layout = index;
    settings.htmlOnly = htmlOnlyBox->isChecked();
    settings.separatorText = separatorEdit->text().toStdString();
    return settings;
}

void MainWindow::StartRun(const std::string& folder) {
    if (isRunning) return;  // one run at a time
    runSettings = SnapshotSettings();
    ShowStatus(Text(RunText::kReading), false);

    auto* thread = new RunWorker(folder, runSettings);
    connect(thread, &RunWorker::StatusChanged, this, &MainWindow::ShowStatus);
    connect(thread, &RunWorker::PageWritten, this, &MainWindow::OpenFolderOfPage);
    connect(thread, &RunWorker::RunEnded, this, &MainWindow::OnRunFinished);
    worker = thread;
    thread->start();

    chooseFolderAction->setEnabled(false);
    stopAction->setEnabled(true);
    SetSettingsEnabled(false);
    isRunning = true;
}

void MainWindow::OpenFolderOfPage(const std::string& folder) {
    DesktopServices::OpenUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
}

void MainWindow::ShowStatus(const QString& text, bool progress) {
    // Painting the label costs more than a whole entry of the page: a run of
    // many entries would spend most of its time painting percentages that
    // nobody can read. Progress therefore repaints at a steady pace.
    if (progress && statusRefresh->isActive()) {
        pendingProgress = text;
    } else {
        pendingProgress.clear();
        statusLabel->setText(text);
        if (progress)
            statusRefresh->start();
        else
            statusRefresh->stop();
    }
    emit StatusTextShown(text);
}

void MainWindow::ShowPendingProgress() {
    if (pendingProgress.isEmpty()) return;
    statusLabel->setText(pendingProgress);
    pendingProgress.clear();
    statusRefresh->start();
}

void MainWindow::OnRunFinished(bool succeeded) {
    chooseFolderAction->setEnabled(true);
    stopAction->setEnabled(false);
    SetSettingsEnabled(true);
    ShowPendingProgress();  // the label ends with the last text of the run
    statusRefresh->stop();
    isRunning = false;
    lastRunSucceeded = succeeded;
    emit RunFinished(succeeded);
    if (exitWhenDone) emit ProgramEndRequested(ExitStatusOfRun(
                          succeeded ? RunOutcome::PageWritten : RunOutcome::Failed, 0));
}

void MainWindow::StopRun() {
    QPointer<RunWorker> running = worker;
    if (!running) return;
    running->RequestStop();

    // A bare wait would deadlock: the worker may be blocked in a call into
    // this thread. The local loop keeps carrying those calls out.
    QEventLoop loop;
    connect(running, &QThread::finished, &loop, &QEventLoop::quit);
    while (running && !running->isFinished()) {
        if (!isRunning) {
            // The end notice is done; nothing is left for this thread to carry out.
            running->wait();
            break;
        }
        // Called from within a queued call, the glib event dispatcher does not
        // notice calls that the worker queued before that call began; a
        // wake-up makes the local loop carry them out.
        QCoreApplication::eventDispatcher()->wakeUp();
        // exec refuses to run while the application is quitting; events are
        // then handled one batch at a time until the worker ends.
        if (loop.exec() != 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void MainWindow::ChooseFolder() {
    if (isRunning) return;
    FolderPicker picker;
    picker.SetPrompt(Text("HTML目次を生成したいフォルダを指定して下さい。"));
    const std::string folder = picker.Choose(this);
    if (!folder.empty() && !isRunning) StartRun(folder);
}

void MainWindow::StopCommand() {
    if (isRunning) StopRun();
}

void MainWindow::ShowVersion() { versionWindow->ShowModal(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    if (isRunning) StopRun();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    OnDrop(urls);
}

void MainWindow::OnDrop(const QList<QUrl>& urls) {
    if (isRunning) {
        // Shown once the drop is over, so the drag source is not kept waiting.
        QTimer::singleShot(0, this, [this] { ShowMessage(this, Text(RunText::kBusy)); });
        return;
    }
    if (urls.size() != 1 || !urls.first().isLocalFile()) return;
    const std::string path = QFile::encodeName(urls.first().toLocalFile()).toStdString();
    if (path.empty()) return;
    std::string folder;
    // A path that cannot be read is still tried; the run then reports the failure.
    ResolveRunFolder(path, CurrentFolder(), folder);
    StartRun(folder);
}
