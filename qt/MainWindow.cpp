#include "qt/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "qt/AccessEvents.h"
#include "qt/DesktopServices.h"
#include "qt/FolderPicker.h"
#include "qt/JapaneseFont.h"
#include "qt/SettingsWindow.h"
#include "qt/ShowMessage.h"
#include "qt/VersionWindow.h"
#include "window/WindowPlacement.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A label is called by what it shows: a screen reader reads out its new text.
void AnnounceNewName(QLabel* label) {
    QAccessibleEvent event(label, QAccessible::NameChanged);
    SendAccessEvent(event);
}

// At most this often the status label's name changes for assistive
// technology while a run goes on: its text changes far more often, and a
// screen reader flooded with changes drops them, the end's included.
constexpr qint64 kNameChangeMilliseconds = 400;

// The end of a run is spoken: the label, a notification for assistive
// technology, shows anew (what Orca speaks of a notification, where it
// ignores the name changes of a label without focus), and alerts.
void AnnounceEnd(QLabel* label) {
    if (!label->isVisible()) return;
    QAccessibleEvent shown(label, QAccessible::ObjectShow);
    SendAccessEvent(shown);
    QAccessibleEvent alert(label, QAccessible::Alert);
    SendAccessEvent(alert);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Text(WindowForm::kTitle));
    setFont(JapaneseFont(WindowForm::kFontPixels));
    BuildMenu();
    BuildForm();
    for (QLabel* label : {statusLabel, reasonLabel}) ShowLabelAs(label, QAccessible::Notification);
    setAcceptDrops(true);
    progressPause = new QTimer(this);
    progressPause->setSingleShot(true);
    connect(progressPause, &QTimer::timeout, this, [this] { controller.PauseEnded(); });
}

MainWindow::~MainWindow() { controller.Stop(); }

bool MainWindow::IsChecked(WindowForm::Control control) const {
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
    // The label's own name, not its text, is what assistive technology
    // hears, so that a label's change of text is not announced each time.
    if (!nameChanged.isValid() || nameChanged.elapsed() >= kNameChangeMilliseconds) {
        RenameForAssistiveTechnology(statusLabel, text);
        nameChanged.start();
    }
    emit StatusTextShown(text);
}

void MainWindow::ShowReason(const std::string& brief, const std::string& whole) {
    // Two lines at most: a long name gives up its middle (the tool tip and
    // the description hold the whole text).
    const QFontMetrics metrics(reasonLabel->font());
    QString text = QString::fromStdString(brief);
    const int room = reasonLabel->width() * 2 - 2 * metrics.averageCharWidth();
    if (metrics.horizontalAdvance(text) > room)
        text = metrics.elidedText(text, Qt::ElideMiddle, room);
    reasonLabel->setText(text);
    reasonLabel->setToolTip(QString::fromStdString(whole));
    AnnounceNewName(reasonLabel);
    // Only a reason shows: an empty label is nothing to read out.
    reasonLabel->setVisible(!text.isEmpty());
    if (!text.isEmpty()) emit ReasonShown(text);
}

void MainWindow::EnableCommand(WindowForm::Command command, bool enabled) {
    actions[static_cast<int>(command)]->setEnabled(enabled);
}

void MainWindow::EnableControl(WindowForm::Control control, bool enabled) {
    ControlWidget(control)->setEnabled(enabled);
}

void MainWindow::ShowMessage(const std::string& text) {
    ::ShowMessage(this, QString::fromStdString(text));
}

std::string MainWindow::AskForFolder(const std::string& prompt) {
    FolderPicker picker;
    picker.SetPrompt(QString::fromStdString(prompt));
    return picker.Choose(this);
}

bool MainWindow::OpenFolder(const std::string& folder) {
    return DesktopServices::OpenFolder(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
}

void MainWindow::ReportRunFinished(const Result<RunOutcome>& result) {
    RenameForAssistiveTechnology(statusLabel, statusLabel->text());
    nameChanged.invalidate();  // the next run's first text is announced at once
    AnnounceEnd(statusLabel);
    AnnounceEnd(reasonLabel);
    emit RunFinished(result.Is(RunOutcome::PageWritten));
}

void MainWindow::EndProgram(int exitStatus) { emit ProgramEndRequested(exitStatus); }

bool MainWindow::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        posted.push_back(std::move(call));
    }
    return QMetaObject::invokeMethod(this, "CarryOutPosted", Qt::QueuedConnection);
}

void MainWindow::CarryOutPosted() {
    std::unique_lock<std::mutex> lock(postedMutex);
    if (posted.empty()) return;
    const std::function<void()> call = std::move(posted.front());
    posted.pop_front();
    lock.unlock();
    call();
}

void MainWindow::StartPause(std::chrono::milliseconds pause) { progressPause->start(pause); }

void MainWindow::StopPause() { progressPause->stop(); }

void MainWindow::HandleEventsUntil(const std::function<bool()>& done) {
    while (!done()) {
        // Called from within a queued call, the glib event dispatcher does not
        // notice calls that were queued before that call began; a wake-up
        // makes it carry them out.
        QCoreApplication::eventDispatcher()->wakeUp();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool MainWindow::AskForSettings(ContentsSettings& choices) {
    SettingsWindow window(choices, this);
    if (window.exec() != QDialog::Accepted) return false;
    choices = window.Choices();
    return true;
}

void MainWindow::ShowVersionWindow() {
    // Built when first asked for: most runs never show it, and building it
    // (its icon, its fonts) would delay the start of a run.
    if (!versionWindow) versionWindow = new VersionWindow(this);
    versionWindow->ShowModal();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    controller.Stop();
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placedOnScreen) return;
    placedOnScreen = true;
    // The first control has the focus, shown as the keyboard's.
    for (WindowForm::Control control : WindowForm::TabOrder()) {
        QWidget* first = ControlWidget(control);
        const auto* item = qobject_cast<QRadioButton*>(first);
        if (item && !item->isChecked()) continue;
        first->setFocus(Qt::TabFocusReason);
        break;
    }
    setAttribute(Qt::WA_KeyboardFocusChange);
    // The form's place, unless part of the window would be off the screen.
    const QRect frame = frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) screen = this->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const WindowPosition at = PlaceOnScreen({room.x(), room.y(), room.width(), room.height()},
                                            frame.width(), frame.height(), {frame.x(), frame.y()});
    if (at.x != frame.x() || at.y != frame.y()) move(at.x, at.y);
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
