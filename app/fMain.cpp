#include "app/fMain.h"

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
#include <cstdio>

#include "app/DesktopServices.h"
#include "app/JapaneseFont.h"
#include "platform/RunFolder.h"
#include "app/ShowMessage.h"
#include "app/clCalledWinDialog.h"
#include "app/clsThread.h"
#include "app/fVersionInfo.h"

TfrmMain* frmMain = nullptr;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The pace of progress repaints: smooth to the eye, cheap for the run.
constexpr int kProgressRefreshMs = 40;

// The folder that holds the page at `pagePath`.
std::string FolderOfPage(const std::string& pagePath) {
    const std::string::size_type slash = pagePath.rfind('/');
    if (slash == std::string::npos) return pagePath;
    return slash == 0 ? "/" : pagePath.substr(0, slash);
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Text("HTML目次生成"));
    setFont(JapaneseFont(12));
    BuildMenu();
    BuildForm();
    setAcceptDrops(true);

    statusRefresh = new QTimer(this);
    statusRefresh->setObjectName(QStringLiteral("statusRefresh"));
    statusRefresh->setSingleShot(true);
    statusRefresh->setInterval(kProgressRefreshMs);
    connect(statusRefresh, &QTimer::timeout, this, &TfrmMain::ShowPendingProgress);
}

TfrmMain::~TfrmMain() {
    FormDestroy();
    // The end notice has been handled, so the worker needs nothing more
    // from this thread and a plain wait cannot block.
    if (worker) worker->wait();
}

bool TfrmMain::FormCreate(const std::string& firstArgument) {
    std::string folder;
    if (ResolveRunFolder(firstArgument, CurrentFolder(), folder) == RunTarget::Missing)
        return false;
    StartRun(folder);
    exitWhenDone = true;
    return true;
}

void TfrmMain::SetSettingsEnabled(bool enabled) {
    chkIsHtmlOnly->setEnabled(enabled);
    RadioGroup1->setEnabled(enabled);
    edtSeparater->setEnabled(enabled);
}

ContentsSettings TfrmMain::SnapshotSettings() const {
    ContentsSettings settings;
    settings.layout = LAYOUT_VERTICAL_FLAT;
    for (int index = 0; index < 3; ++index)
        if (radioItems[index]->isChecked()) settings.layout = index;
    settings.htmlOnly = chkIsHtmlOnly->isChecked();
    settings.separatorText = edtSeparater->text().toStdString();
    return settings;
}

void TfrmMain::StartRun(const std::string& folder) {
    if (isRunning) return;  // one run at a time
    folderPath = folder;
    finder.Reset();
    runSettings = SnapshotSettings();
    OnStatusText(Text(RunText::kReading));

    auto* thread = new clsThread(*this);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    worker = thread;
    thread->start();

    mnuReadFolder->setEnabled(false);
    mnuSuspend->setEnabled(true);
    SetSettingsEnabled(false);
    isRunning = true;
}

bool TfrmMain::GenerateContents(clsThread& runner) {
    ContentsPageJob job;
    job.folderPath = folderPath;
    job.entries = &finder.Entries();
    job.settings = runSettings;
    job.stop = &runner.TerminatedMark();
    job.stepProgress = [&runner] { runner.StepProgress(); };
    ContentsPageOutcome outcome;
    const bool written = WriteContentsPage(job, outcome) == 1;
    outputPath = outcome.outputPath;
    separator = outcome.separator;
    if (!written) {
        if (!outcome.stopped && !outcome.error.empty())
            std::fprintf(stderr, "zelkat: %s\n", outcome.error.c_str());
        runner.ShowStatus(Text(RunText::kFailed));
        return false;
    }
    runner.ShowStatus(Text(RunText::kDone));
    const QUrl folder =
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(FolderOfPage(outputPath))));
    runner.RunOnMainThread([&folder] { DesktopServices::OpenUrl(folder); });
    return true;
}

void TfrmMain::OnStatusText(const QString& text, bool progress) {
    // Painting the label costs more than a whole entry of the page: a run of
    // many entries would spend most of its time painting percentages that
    // nobody can read. Progress therefore repaints at a steady pace.
    if (progress && statusRefresh->isActive()) {
        pendingProgress = text;
    } else {
        pendingProgress.clear();
        lblStat->setText(text);
        if (progress)
            statusRefresh->start();
        else
            statusRefresh->stop();
    }
    emit StatusTextShown(text);
}

void TfrmMain::ShowPendingProgress() {
    if (pendingProgress.isEmpty()) return;
    lblStat->setText(pendingProgress);
    pendingProgress.clear();
    statusRefresh->start();
}

void TfrmMain::OnRunFinished(bool succeeded) {
    mnuReadFolder->setEnabled(true);
    mnuSuspend->setEnabled(false);
    SetSettingsEnabled(true);
    ShowPendingProgress();  // the label ends with the last text of the run
    statusRefresh->stop();
    isRunning = false;
    lastRunSucceeded = succeeded;
    emit RunFinished(succeeded);
    if (exitWhenDone) emit ProgramEndRequested(succeeded ? 0 : 1);
}

void TfrmMain::StopRun() {
    QPointer<clsThread> running = worker;
    if (!running) return;
    finder.stopRequested = true;
    running->Terminate();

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

void TfrmMain::FormDestroy() {
    if (isRunning) StopRun();
}

void TfrmMain::mnuReadFolderClick() {
    if (isRunning) return;
    clCalledWinDialog dialog;
    dialog.SetTitle(Text("HTML目次を生成したいフォルダを指定して下さい。"));
    dialog.Execute(this);
    const std::string folder = dialog.GetSelectedPath();
    if (!folder.empty() && !isRunning) StartRun(folder);
}

void TfrmMain::mnuSuspendClick() {
    if (isRunning) StopRun();
}

void TfrmMain::menuExitClick() { close(); }

void TfrmMain::mnuAboutClick() {
    if (frmVersionInfo) frmVersionInfo->ShowModal();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormDestroy();
    event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    OnDropFiles(urls);
}

void TfrmMain::OnDropFiles(const QList<QUrl>& urls) {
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
