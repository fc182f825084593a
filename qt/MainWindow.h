#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "contents/ContentsSettings.h"
#include "window/WindowController.h"
#include "window/WindowForm.h"
#include "window/WindowView.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class RunObserver;
class VersionWindow;

/// The main window in Qt: the form of WindowForm made of Qt widgets, and
/// what the window controller asks of it. What it does with a drop, a menu
/// command or the argument is the controller's; this class draws and
/// carries out.
class MainWindow : public QMainWindow, public WindowView {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// What the window does, for the program's session.
    WindowController& Controller() { return controller; }
    /// See WindowController.
    bool StartFromArgument(const std::string& firstArgument) {
        return controller.StartFromArgument(firstArgument);
    }
    bool IsRunning() const { return controller.IsRunning(); }
    bool ExitWhenDone() const { return controller.ExitWhenDone(); }
    bool LastRunSucceeded() const { return controller.LastRunSucceeded(); }
    const ContentsSettings& RunSettings() const { return controller.RunSettings(); }
    int ProgramExitStatus(int eventLoopStatus) const {
        return controller.ProgramExitStatus(eventLoopStatus);
    }

    /// For tests: `observer` hears the scan and progress of every later run,
    /// on the run's thread, before the window does.
    void WatchRunsWith(RunObserver* observer) { controller.WatchRunsWith(observer); }

    /// Where the settings window's choices are kept between runs (see
    /// WindowController::KeepChoicesIn).
    void KeepChoicesIn(SettingsStore& store) { controller.KeepChoicesIn(store); }
    /// The menu's settings command.
    void EditSettings() { controller.EditSettings(); }
    /// The settings window's choices now.
    const ContentsSettings& Choices() const { return controller.Choices(); }

    // What the controller asks of the window (public, so tests can drive
    // the window's own side, such as the pace of progress texts).
    bool IsChecked(WindowForm::Control control) const override;
    std::string TypedText(WindowForm::Control control) const override;
    void ShowStatus(const std::string& text) override;
    void ShowReason(const std::string& brief, const std::string& whole) override;
    void EnableCommand(WindowForm::Command command, bool enabled) override;
    void EnableControl(WindowForm::Control control, bool enabled) override;
    void ShowMessage(const std::string& text) override;
    std::string AskForFolder(const std::string& prompt) override;
    bool AskForSettings(ContentsSettings& choices) override;
    bool OpenFolder(const std::string& folder) override;
    void ShowVersionWindow() override;
    void Close() override { close(); }
    void ReportRunFinished(const Result<RunOutcome>& result) override;
    void EndProgram(int exitStatus) override;
    bool Post(std::function<void()> call) override;
    void StartPause(std::chrono::milliseconds pause) override;
    void StopPause() override;
    void HandleEventsUntil(const std::function<bool()>& done) override;

  signals:
    /// Emitted for every status text of a run, in order, as it arrives.
    void StatusTextShown(const QString& text);
    /// Emitted when the window shows why a run ended without a page.
    void ReasonShown(const QString& reason);
    /// Emitted when a run has ended and the window is idle again.
    void RunFinished(bool succeeded);
    /// Emitted when a run from the command line has ended: the program ends
    /// with `exitStatus` (0 when the page was written, else 1).
    void ProgramEndRequested(int exitStatus);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private slots:
    /// Carries out the call posted first of those still waiting.
    void CarryOutPosted();

  private:
    void BuildMenu();
    void BuildForm();
    /// What the main window adds to the form's controls: its labels'
    /// alignment, the separator box's font and colours.
    void DressControls();
    void FitTextsToFont(QWidget* client);
    QWidget* ControlWidget(WindowForm::Control control) const {
        return controls[static_cast<int>(control)];
    }
    QRadioButton* LayoutItem(int layout) const;

    WindowController controller{*this};
    QTimer* progressPause = nullptr;  ///< the pause after each progress text
    // Calls posted from any thread, in order. The mutex states the order of
    // the two threads in terms a race checker sees; Qt's own queue is
    // invisible to it.
    std::mutex postedMutex;
    std::deque<std::function<void()>> posted;
    QElapsedTimer nameChanged;    ///< since the status label's last name change
    bool placedOnScreen = false;  ///< moved inside the screen at its first showing
    VersionWindow* versionWindow = nullptr;

    QAction* actions[WindowForm::kCommandCount] = {};  ///< by WindowForm::Command
    QWidget* controls[WindowForm::kControlCount] = {};
    QLabel* statusLabel = nullptr;
    QLabel* reasonLabel = nullptr;
    QCheckBox* htmlOnlyBox = nullptr;
    QGroupBox* layoutGroup = nullptr;
    QLineEdit* separatorEdit = nullptr;
};
