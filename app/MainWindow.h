#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <string>

#include "contents/ContentsPageWriter.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTimer;
class RunWorker;
class VersionWindow;

/// The main window: tells the user to drop a folder, holds the three settings
/// of the contents page, and starts, shows and stops runs.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Takes the first command-line argument: an existing folder, or a file
    /// standing for its folder, starts a run at once, and the program ends
    /// when it ends. Anything else leaves the window idle. True if a run started.
    bool StartFromArgument(const std::string& firstArgument);

    /// Idle window only: starts a run on `folder`.
    void StartRun(const std::string& folder);
    bool IsRunning() const { return isRunning; }
    /// The current run came from the command line.
    bool ExitWhenDone() const { return exitWhenDone; }
    /// The last run wrote its page.
    bool LastRunSucceeded() const { return lastRunSucceeded; }
    /// The settings in force for the current or last run.
    const ContentsSettings& RunSettings() const { return runSettings; }

    // The menu commands.
    void ChooseFolder();
    void StopCommand();
    void ShowVersion();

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
    void OnDrop(const QList<QUrl>& urls);
    void ShowStatus(const QString& text, bool progress);
    void ShowPendingProgress();
    void OpenFolderOfPage(const std::string& folder);
    void OnRunFinished(bool succeeded);
    void SetSettingsEnabled(bool enabled);
    ContentsSettings SnapshotSettings() const;
    /// Stops the run and returns once its worker has ended, handling the
    /// worker's calls into this thread while it waits.
    void StopRun();

    QPointer<RunWorker> worker;  ///< the worker of the current run; it deletes itself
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

    QTimer* statusRefresh = nullptr;  ///< paces the painting of progress texts
    QString pendingProgress;          ///< a progress text waiting for its turn

    bool isRunning = false;
    bool exitWhenDone = false;
    bool lastRunSucceeded = false;
    ContentsSettings runSettings;
};
