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

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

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
}

MainWindow::~MainWindow() {
    controller.Stop();
    // The end notice has been handled, so the worker needs nothing more
    // from this thread and a plain wait cannot block.
    if (worker) worker->wait();
}

ContentsSettings MainWindow::ReadSettings() const {
    ContentsSettings settings;
    settings.layout = LAYOUT_VERTICAL_FLAT;
    for (int index = 0; index < 3; ++index)
        if (layoutItems[index]->isChecked()) settings.layout = index;
    settings.htmlOnly = htmlOnlyBox->isChecked();
    settings.separatorText = separatorEdit->text().toStdString();
    return settings;
}

void MainWindow::ShowStatus(const std::string& utf8) {
    // Progress comes paced by the worker's hand-over, so every text shows at once.
    const QString text = QString::fromStdString(utf8);
    statusLabel->setText(text);
    emit StatusTextShown(text);
}

void MainWindow::ShowRunning(bool running) {
    chooseFolderAction->setEnabled(!running);
    stopAction->setEnabled(running);
    htmlOnlyBox->setEnabled(!running);
    layoutGroup->setEnabled(!running);
    separatorEdit->setEnabled(!running);
}

void MainWindow::ShowMessage(const std::string& text) {
    // Shown once the event at hand (a drop) is over, so a drag source is not
    // kept waiting.
    const QString message = QString::fromStdString(text);
    QTimer::singleShot(0, this, [this, message] { ::ShowMessage(this, message); });
}

std::string MainWindow::AskForFolder(const std::string& prompt) {
    FolderPicker picker;
    picker.SetPrompt(QString::fromStdString(prompt));
    return picker.Choose(this);
}

void MainWindow::StartWorker(const std::string& folder, const ContentsSettings& settings) {
    auto* thread = new RunWorker(folder, settings, runWatcher);
    connect(thread, &RunWorker::StatusChanged, this,
            [this](const QString& text) { controller.StatusArrived(text.toStdString()); });
    connect(thread, &RunWorker::PageWritten, this,
            [this](const std::string& pageFolder) { controller.PageWritten(pageFolder); });
    connect(thread, &RunWorker::RunEnded, this,
            [this](bool written) { controller.RunEnded(written); });
    worker = thread;
    thread->start();
}

void MainWindow::StopWorkerAndWait() {
    QPointer<RunWorker> running = worker;
    if (!running) return;
    running->RequestStop();

    // A bare wait would deadlock: the worker may be blocked in a call into
    // this thread. The local loop keeps carrying those calls out.
    QEventLoop loop;
    connect(running, &QThread::finished, &loop, &QEventLoop::quit);
    while (running && !running->isFinished()) {
        if (!controller.IsRunning()) {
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

void MainWindow::OpenFolder(const std::string& folder) {
    DesktopServices::OpenUrl(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
}

void MainWindow::ReportRunFinished(bool pageWritten) { emit RunFinished(pageWritten); }

void MainWindow::EndProgram(int exitStatus) { emit ProgramEndRequested(exitStatus); }

void MainWindow::ChooseFolder() { controller.ChooseFolder(); }

void MainWindow::StopCommand() { controller.Stop(); }

void MainWindow::ShowVersion() {
    // Built when first asked for: most runs never show it, and building it
    // (its icon, its fonts) would delay the start of a run.
    if (!versionWindow) versionWindow = new VersionWindow(this);
    versionWindow->ShowModal();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    controller.Stop();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    std::vector<std::string> paths;
    for (const QUrl& url : urls)
        paths.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString()
                                          : std::string());
    controller.Drop(paths);
}
