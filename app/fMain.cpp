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
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/DesktopServices.h"
#include "app/JapaneseFont.h"
#include "app/RunFolder.h"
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

void TfrmMain::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    mnuMenu = menuBar()->addMenu(Text("メイン(&M)"));
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuReadFolder = mnuMenu->addAction(Text("HTML目次生成(&R)"));
    mnuReadFolder->setObjectName(QStringLiteral("mnuReadFolder"));
    mnuSuspend = mnuMenu->addAction(Text("中断(&S)"));
    mnuSuspend->setObjectName(QStringLiteral("mnuSuspend"));
    mnuSuspend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSuspend->setEnabled(false);
    menuExit = mnuMenu->addAction(Text("終了(&X)"));
    menuExit->setObjectName(QStringLiteral("menuExit"));
    mnuHelp = menuBar()->addMenu(Text("情報(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(Text("ﾊﾞｰｼﾞｮﾝ情報(&V)"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    connect(mnuReadFolder, &QAction::triggered, this, &TfrmMain::mnuReadFolderClick);
    connect(mnuSuspend, &QAction::triggered, this, &TfrmMain::mnuSuspendClick);
    connect(menuExit, &QAction::triggered, this, &TfrmMain::menuExitClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
}

void TfrmMain::BuildForm() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    lblStat = new QLabel(Text("この画面に目次を作りたい任意のフォルダをドラッグ＆ドロップしてください"),
                         client);
    lblStat->setObjectName(QStringLiteral("lblStat"));
    lblStat->setTextFormat(Qt::PlainText);
    lblStat->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStat->setWordWrap(true);
    lblStat->setGeometry(16, 8, 201, 41);

    chkIsHtmlOnly = new QCheckBox(Text("HTMLファイルのみを目次化"), client);
    chkIsHtmlOnly->setObjectName(QStringLiteral("chkIsHtmlOnly"));
    chkIsHtmlOnly->setChecked(true);
    chkIsHtmlOnly->setFocusPolicy(Qt::ClickFocus);  // clickable, but not a tab stop
    chkIsHtmlOnly->setToolTip(Text(".html/.htm/.shtmlのみを目次対象とする場合はチェックする"));
    chkIsHtmlOnly->setGeometry(40, 48, 161, 17);

    RadioGroup1 = new QGroupBox(Text("生成するHTML目次の形式"), client);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setToolTip(
        Text("「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）"));
    RadioGroup1->setGeometry(8, 72, 217, 73);
    const char* const items[3] = {"縦出力（階層をインデントしない）", "縦出力(階層をインデントする)",
                                  "横出力[区切りを指定可能→]"};
    for (int index = 0; index < 3; ++index) {
        radioItems[index] = new QRadioButton(Text(items[index]), RadioGroup1);
        radioItems[index]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(index));
        radioItems[index]->setGeometry(8, 14 + 18 * index, 201, 18);
    }
    radioItems[0]->setChecked(true);

    // Lies over the group, right of the third item's arrow.
    edtSeparater = new QLineEdit(client);
    edtSeparater->setObjectName(QStringLiteral("edtSeparater"));
    QFont bold = JapaneseFont(11);
    bold.setBold(true);
    edtSeparater->setFont(bold);
    QPalette aqua = edtSeparater->palette();
    aqua.setColor(QPalette::Base, QColor(0x00, 0xFF, 0xFF));
    edtSeparater->setPalette(aqua);
    edtSeparater->setAcceptDrops(false);  // a dropped folder is for the window
    edtSeparater->setGeometry(184, 121, 33, 19);
    edtSeparater->raise();

    setTabOrder(radioItems[0], radioItems[1]);
    setTabOrder(radioItems[1], radioItems[2]);
    setTabOrder(radioItems[2], chkIsHtmlOnly);
    setTabOrder(chkIsHtmlOnly, edtSeparater);

    FitTextsToFont(client);
    move(315, 254);
}

void TfrmMain::FitTextsToFont(QWidget* client) {
    // The form is laid out for one font and one style; with others, a text
    // can be wider than its control, and the group's caption can take more
    // room above the items. Controls grow to the right (the separator box
    // moves right of the third item's text), and the window only grows when
    // that would leave its frame.
    int clientWidth = 233;
    int clientHeight = 151;
    const int checkWidth = std::max(chkIsHtmlOnly->width(), chkIsHtmlOnly->sizeHint().width());
    chkIsHtmlOnly->resize(checkWidth, chkIsHtmlOnly->height());
    clientWidth = std::max(clientWidth, chkIsHtmlOnly->x() + checkWidth + 8);

    // The items share the group's room below its caption evenly.
    const int itemHeight = QFontMetrics(RadioGroup1->font()).height() + 4;
    const QRect room = RadioGroup1->contentsRect();
    const int lacking = std::max(0, 3 * itemHeight - room.height());
    RadioGroup1->resize(RadioGroup1->width(), RadioGroup1->height() + lacking);
    clientHeight += lacking;
    const int step = (room.height() + lacking) / 3;
    int itemWidth = 0;
    for (QRadioButton* item : radioItems) itemWidth = std::max(itemWidth, item->sizeHint().width());
    for (int index = 0; index < 3; ++index)
        radioItems[index]->setGeometry(radioItems[index]->x(), room.top() + index * step,
                                       radioItems[index]->width(), step);

    // The separator box: right of the third item's text, level with it.
    QRadioButton* third = radioItems[2];
    const int editX = std::max(edtSeparater->x(), RadioGroup1->x() + third->x() + third->sizeHint().width());
    const int editY = RadioGroup1->y() + third->y() + (third->height() - edtSeparater->height()) / 2;
    edtSeparater->move(editX, editY);
    // The box stays inside the group's frame, and every item inside the group.
    const int groupRight = std::max({RadioGroup1->x() + RadioGroup1->width(),
                                     editX + edtSeparater->width() + 4,
                                     RadioGroup1->x() + third->x() + itemWidth + 4});
    RadioGroup1->resize(groupRight - RadioGroup1->x(), RadioGroup1->height());
    for (QRadioButton* item : radioItems)
        item->resize(std::max(item->width(), RadioGroup1->width() - 2 * item->x()),
                     item->height());
    clientWidth = std::max(clientWidth, groupRight + 8);

    client->setFixedSize(clientWidth, clientHeight);
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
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
