#include "app/windows/Win32RunWorker.h"

#include <optional>

#include "run/ContentsRun.h"
#include "run/RunTexts.h"

namespace {

// A call to carry out on the window's thread (lParam: the std::function).
constexpr UINT kCallMessage = WM_APP + 40;
// A progress text is waiting, and no pause is under way.
constexpr UINT kProgressMessage = WM_APP + 41;
// The pause after a progress text (a timer of the window's).
constexpr UINT_PTR kProgressPauseTimer = 41;

// Shows the run's progress as percentages, each distinct one once.
class ProgressReport : public RunObserver {
  public:
    explicit ProgressReport(std::function<void(const std::string&)> shower)
        : show(std::move(shower)) {}
    void Progressed(std::size_t done, std::size_t total) override {
        if (pacer.Changes(done, total)) show(ProgressText(done, total));
    }

  private:
    std::function<void(const std::string&)> show;
    ProgressPacer pacer;
};

}  // namespace

Win32RunWorker::Win32RunWorker(HWND owner, std::string runFolder, ContentsSettings runSettings,
                               Reports runReports)
    : window(owner),
      folder(std::move(runFolder)),
      settings(std::move(runSettings)),
      reports(std::move(runReports)) {}

Win32RunWorker::~Win32RunWorker() {
    KillTimer(window, kProgressPauseTimer);
    if (!thread) return;
    WaitForEnd();
    CloseHandle(thread);
}

bool Win32RunWorker::Start() {
    thread = CreateThread(nullptr, 0, &Win32RunWorker::ThreadMain, this, 0, nullptr);
    return thread != nullptr;
}

DWORD WINAPI Win32RunWorker::ThreadMain(LPVOID self) {
    static_cast<Win32RunWorker*>(self)->Run();
    return 0;
}

void Win32RunWorker::Run() {
    ProgressReport progress([this](const std::string& text) { ShowProgress(text); });
    const Result<RunOutcome> result = RunContents(folder, settings, stop, progress);
    ShowStatus(EndingText(result.outcome));
    const bool written = result.Is(RunOutcome::PageWritten);
    if (written) CallOnWindowThread([this] { reports.pageWritten(folder); });
    CallOnWindowThread([this, written] { reports.ended(written); });
}

void Win32RunWorker::ShowProgress(const std::string& text) {
    // One wake-up or pause under way is enough: it shows whatever is newest by then.
    if (progressHandover.Offer(text)) PostMessageW(window, kProgressMessage, 0, 0);
}

void Win32RunWorker::DeliverProgress() {
    const std::optional<std::string> text = progressHandover.Take();
    if (!text) {
        KillTimer(window, kProgressPauseTimer);
        return;
    }
    reports.status(*text);
    // Restarted by each text: it ends the pause once, then is killed above.
    SetTimer(window, kProgressPauseTimer, static_cast<UINT>(ProgressHandover::kPause.count()),
             nullptr);
}

void Win32RunWorker::ShowStatus(const std::string& text) {
    if (text == lastStatus) return;
    lastStatus = text;
    CallOnWindowThread([this, &text] { reports.status(text); });
}

void Win32RunWorker::CallOnWindowThread(const std::function<void()>& call) {
    // Called once the run is over: the last percentage shows first, and none after it.
    const std::function<void()> afterProgress = [this, &call] {
        KillTimer(window, kProgressPauseTimer);
        if (const std::optional<std::string> last = progressHandover.TakeLast())
            reports.status(*last);
        call();
    };
    SendMessageW(window, kCallMessage, 0, reinterpret_cast<LPARAM>(&afterProgress));
}

bool Win32RunWorker::IsWorkerMessage(UINT message, WPARAM wParam) {
    return message == kCallMessage || message == kProgressMessage ||
           (message == WM_TIMER && wParam == kProgressPauseTimer);
}

void Win32RunWorker::HandleMessage(UINT message, LPARAM lParam) {
    if (message == kCallMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
    } else {
        DeliverProgress();  // woken, or a pause has ended
    }
}

void Win32RunWorker::WaitForEnd() {
    for (;;) {
        const DWORD woken =
            MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT | QS_SENDMESSAGE);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) return;
        MSG message;
        bool quitting = false;
        int quitCode = 0;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitting = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The end of the program waits for the run's end; it is asked again after.
        if (quitting) PostQuitMessage(quitCode);
    }
}
