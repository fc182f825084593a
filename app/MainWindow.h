#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <string>

#include "contents/ContentsPageWriter.h"
#include "window/WindowController.h"
#include "window/WindowView.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTimer;
class RunObserver;
class RunWorker;
class VersionWindow;

/// The main window in Qt: tells the user to drop a folder, holds the three
/// settings of the contents page, and shows runs. What it does with a drop,
/// a menu command or the argument is the window controller's; this class
/// draws and carries out.
class MainWindow : public QMainWindow, public WindowView {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Takes the first command-line argument: an existing folder, or a file
    /// standing for its folder, starts a run at once, and the program ends
    /// when it ends. Anything else leaves the window idle. True if a run started.
    bool StartFromArgument(const std::string& firstArgument) {
        return controller.StartFromArgument(firstArgument);
    }

    bool IsRunning() const { return controller.IsRunning(); }
    /// The current run came from the command line.
    bool ExitWhenDone() const { return controller.ExitWhenDone(); }
    /// The last run wrote its page.
    bool LastRunSucceeded() const { return controller.LastRunSucceeded(); }
    /// The settings in force for the current or last run.
    const ContentsSettings& RunSettings() const { return controller.RunSettings(); }

    // The menu commands.
    void ChooseFolder();
    void StopCommand();
    void ShowVersion();

    /// For tests: `observer` hears the scan and progress of every later run,
    /// on the worker's thread, before the window does.
    void WatchRunsWith(RunObserver* observer) { runWatcher = observer; }

    // What the controller asks of the window (public, so tests can drive
    // the window's own side, such as the pace of progress texts).
    ContentsSettings ReadSettings() const override;
    void ShowStatus(const std::string& text) override;
    void ShowRunning(bool running) override;
    void ShowMessage(const std::string& text) override;
    std::string AskForFolder(const std::string& prompt) override;
    void StartWorker(const std::string& folder, const ContentsSettings& settings) override;
    void StopWorkerAndWait() override;
    void OpenFolder(const std::string& folder) override;
    void ReportRunFinished(bool pageWritten) override;
    void EndProgram(int exitStatus) override;

  signals:
    /// Emitted for every status text of a run, in order, as it arrives.
    void StatusTextShown(const QString& text);
    /// Emitted when a run has ended and the window is idle again.
    void RunFinished(bool succeeded);
    /// Emitted when a run from the command line has ended: the program ends
    /// with `exitStatus` (0 when the page was written, else 1).
    void ProgramEndRequested(int exitStatus);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenu();
    void BuildForm();
    void FitTextsToFont(QWidget* client);

    WindowController controller{*this};

    QPointer<RunWorker> worker;  ///< the worker of the current run; it deletes itself
    RunObserver* runWatcher = nullptr;
    VersionWindow* versionWindow = nullptr;

    QMenu* mainMenu = nullptr;
    QAction* chooseFolderAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* quitAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* versionAction = nullptr;
    QLabel* statusLabel = nullptr;
    QGroupBox* layoutGroup = nullptr;
    QRadioButton* layoutItems[3] = {};
    QCheckBox* htmlOnlyBox = nullptr;
    QLineEdit* separatorEdit = nullptr;
};
