#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <string>

#include "contents/ContentsPageWriter.h"
#include "scan/clFindInFolders.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTimer;
class clsThread;

/// The main window: tells the user to drop a folder, holds the three settings
/// of the contents page, and starts, shows and stops runs.
class TfrmMain : public QMainWindow {
    Q_OBJECT

  public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    /// Takes the first command-line argument: an existing folder, or a file
    /// standing for its folder, starts a run at once, and the program ends
    /// when it ends. Anything else leaves the window idle. True if a run started.
    bool FormCreate(const std::string& firstArgument);

    /// Main thread, idle window only: starts a run on `folder`.
    void StartRun(const std::string& folder);
    bool IsRunning() const { return isRunning; }
    /// The current run came from the command line.
    bool ExitWhenDone() const { return exitWhenDone; }
    /// The last run wrote its page.
    bool LastRunSucceeded() const { return lastRunSucceeded; }
    /// The settings in force for the current or last run.
    const ContentsSettings& RunSettings() const { return runSettings; }

    /// Worker thread: writes the page, shows the outcome and opens the page's
    /// folder. True when the page was written.
    bool GenerateContents(clsThread& runner);

    /// Main thread: the status label shows `text`. A `progress` text is
    /// painted at most every few milliseconds: one that arrives sooner waits
    /// and is replaced by any later text. Any other text shows at once.
    void OnStatusText(const QString& text, bool progress = false);
    /// Main thread: the end notice of a run; back to idle.
    void OnRunFinished(bool succeeded);

    // Menu commands.
    void mnuReadFolderClick();
    void mnuSuspendClick();
    void menuExitClick();
    void mnuAboutClick();

    clFindInFolders finder;      ///< the scanner of every run
    std::string folderPath;      ///< folder of the current or last run
    QPointer<clsThread> worker;  ///< the worker of the current run; it deletes itself
    std::string outputPath;      ///< the page of the last run
    std::string separator;       ///< the separator of the last page, in Shift_JIS

    QMenu* mnuMenu = nullptr;
    QAction* mnuReadFolder = nullptr;
    QAction* mnuSuspend = nullptr;
    QAction* menuExit = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QLabel* lblStat = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* radioItems[3] = {};
    QCheckBox* chkIsHtmlOnly = nullptr;
    QLineEdit* edtSeparater = nullptr;

  signals:
    /// Emitted for every status text of a run, in order, as it arrives.
    void StatusTextShown(const QString& text);
    /// Emitted at the end of OnRunFinished, when the window is idle again.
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
    void OnDropFiles(const QList<QUrl>& urls);
    void SetSettingsEnabled(bool enabled);
    void ShowPendingProgress();
    ContentsSettings SnapshotSettings() const;
    /// Stops the run and returns once its worker has ended, handling the
    /// worker's calls into this thread while it waits.
    void StopRun();
    void FormDestroy();

    QTimer* statusRefresh = nullptr;  ///< paces the painting of progress texts
    QString pendingProgress;          ///< a progress text waiting for its turn

    bool isRunning = false;
    bool exitWhenDone = false;
    bool lastRunSucceeded = false;
    ContentsSettings runSettings;
};

/// The program-wide main window (set by the window program at start).
extern TfrmMain* frmMain;

/// Status texts of a run.
namespace RunText {
inline const char* const kReading = "ファイル読込中...";
inline const char* const kDone = "HTML目次ファイル(zel_index.html)生成完了\n";
inline const char* const kFailed = "HTML目次生成失敗";
inline const char* const kBusy = "現在取り込み中です。完了まで次の操作はお待ち下さい";
inline const char* const kSecondCopy = "複数起動は出来ません";
}  // namespace RunText
