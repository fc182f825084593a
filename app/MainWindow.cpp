/*
 * Carries out in Qt what the window controller asks for, and hands closing, drops and timer events
 * back to it. Calls given to Post wait in a list guarded by a mutex until the event loop runs them
 * in the window's thread, oldest first. HandleEventsUntil keeps that loop turning while the window
 * waits for a condition, so posted calls are still carried out meanwhile.
 */
#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include "app/DesktopServices.h"
#include "app/FolderPicker.h"
#include "app/JapaneseFont.h"
#include "app/ShowMessage.h"
#include "app/VersionWindow.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// With CustomizeWindowHint only the listed decorations are requested, which leaves out a maximize
// button.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Text(WindowForm::kTitle));
    setFont(JapaneseFont(WindowForm::kFontPixels));
    BuildMenu();
    BuildForm();
    setAcceptDrops(true);
    progressPause = new QTimer(this);
    // Each StartPause therefore leads to at most one PauseEnded; the controller has to start the
    // next pause itself.
    progressPause->setSingleShot(true);
    connect(progressPause, &QTimer::timeout, this, [this] { controller.PauseEnded(); });
}

// Stops the controller while the window's members still exist, since stopping may call back into
// them.
MainWindow::~MainWindow() { controller.Stop(); }

bool MainWindow::IsChecked(WindowForm::Control control) const {
    // A control that is not a button makes the cast give null, which reads as unchecked.
    const auto* button = qobject_cast<const QAbstractButton*>(ControlWidget(control));
    return button && button->isChecked();
}

std::string MainWindow::TypedText(WindowForm::Control control) const {
    const auto* edit = qobject_cast<const QLineEdit*>(ControlWidget(control));
    return edit ? edit->text().toStdString() : std::string();
}

void MainWindow::ShowStatus(const std::string& utf8) {
    // Progress comes paced by the run's hand-over, so every text shows at once.
    const QString text = QString::fromStdString(utf8);
    statusLabel->setText(text);
    emit StatusTextShown(text);
}

void MainWindow::EnableCommand(WindowForm::Command command, bool enabled) {
    // The command's enum value is the index, so the actions must be stored in the order of the
    // enum.
    actions[static_cast<int>(command)]->setEnabled(enabled);
}

void MainWindow::EnableControl(WindowForm::Control control, bool enabled) {
    ControlWidget(control)->setEnabled(enabled);
}

// The leading :: calls the free function; without it, name lookup would stop at this member.
void MainWindow::ShowMessage(const std::string& text) {
    ::ShowMessage(this, QString::fromStdString(text));
}

std::string MainWindow::AskForFolder(const std::string& prompt) {
    FolderPicker picker;
    picker.SetPrompt(QString::fromStdString(prompt));
    // A cancelled dialog gives an empty path, which goes to the controller as it is.
    return picker.Choose(this);
}

// The folder is held as file-system bytes, so it is decoded as a file name before it becomes a
// URL; dropEvent does the reverse.
void MainWindow::OpenFolder(const std::string& folder) {
    DesktopServices::OpenUrl(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
}

void MainWindow::ReportRunFinished(const Result<RunOutcome>& result) {
    // A stopped run and a failed one both give false here.
    emit RunFinished(result.Is(RunOutcome::PageWritten));
}

void MainWindow::EndProgram(int exitStatus) { emit ProgramEndRequested(exitStatus); }

// Queues one CarryOutPosted for each call. The connection is queued even when the caller is in the
// window's thread, so the call does not run inside Post.
bool MainWindow::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        posted.push_back(std::move(call));
    }
    return QMetaObject::invokeMethod(this, "CarryOutPosted", Qt::QueuedConnection);
}

// Runs one call per invocation. The call is taken off the list and the lock released before it
// runs, because it may use Post, which would deadlock on the held mutex, or HandleEventsUntil,
// which can re-enter this method for the next call.
void MainWindow::CarryOutPosted() {
    std::unique_lock<std::mutex> lock(postedMutex);
    if (posted.empty()) return;
    const std::function<void()> call = std::move(posted.front());
    posted.pop_front();
    lock.unlock();
    call();
}

// Starting a pause that is already running restarts it with the new length.
void MainWindow::StartPause(std::chrono::milliseconds pause) { progressPause->start(pause); }

void MainWindow::StopPause() { progressPause->stop(); }

void MainWindow::HandleEventsUntil(const std::function<bool()>& done) {
    // The condition is tested before each wait, so one that already holds handles no events. The
    // wait has no time limit: whatever makes the condition true must also bring an event to this
    // thread.
    while (!done()) {
        // Called from within a queued call, the glib event dispatcher does not
        // notice calls that were queued before that call began; a wake-up
        // makes it carry them out.
        QCoreApplication::eventDispatcher()->wakeUp();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void MainWindow::ShowVersionWindow() {
    // Built when first asked for: most runs never show it, and building it
    // (its icon, its fonts) would delay the start of a run.
    if (!versionWindow) versionWindow = new VersionWindow(this);
    versionWindow->ShowModal();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The run is stopped before the close is accepted, so the window does not disappear with the
    // controller still at work.
    controller.Stop();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Looks only for URLs of some kind; whether they name usable folders is settled after the
    // drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    std::vector<std::string> paths;
    // A URL that is not a local file becomes an empty string instead of being skipped, so the
    // controller sees as many paths as items dropped, in the same order.
    for (const QUrl& url : urls)
        paths.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString()
                                          : std::string());
    controller.Drop(paths);
}
