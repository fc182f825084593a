#include "win32/MainWindow.h"

#include <commctrl.h>

#include "platform/windows/WideText.h"
#include "win32/Accessibility.h"
#include "win32/Controls.h"
#include "win32/Desktop.h"
#include "win32/Fonts.h"
#include "win32/HandOver.h"
#include "win32/SettingsWindow.h"
#include "win32/VersionWindow.h"
#include "window/WindowPlacement.h"

namespace {

constexpr wchar_t kClassName[] = L"ZelkatMainWindow";

// A call posted from any thread (lParam: a std::function of its own).
constexpr UINT kPostedCall = WM_APP + 51;
// The pause after a progress text.
constexpr UINT_PTR kProgressPauseTimer = 41;
// At most this often the status label's name changes while a run goes on.
constexpr ULONGLONG kNameChangeMilliseconds = 400;

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

// A static control shows "\r\n" as a line break.
std::wstring WithWindowsLineBreaks(const std::string& utf8) {
    std::wstring text;
    for (wchar_t c : Wide(utf8)) {
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return text;
}

}  // namespace

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() {
    controller.Stop();
    versionWindow.reset();
    if (window) DestroyWindow(window);
    if (shortcuts) DestroyAcceleratorTable(shortcuts);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(separatorFont),
                           static_cast<HGDIOBJ>(separatorBrush)})
        if (object) DeleteObject(object);
}

bool MainWindow::Create() {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    RegisterOwnedWindowClass<MainWindow>(kClassName);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    window = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, Wide(WindowForm::kTitle).c_str(), style,
                             WindowForm::kLeft, WindowForm::kTop, WindowForm::kClientWidth,
                             WindowForm::kClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                             this);
    if (!window) return false;
    postTarget = window;
    dpi = GetDpiForWindow(window);
    BuildMenu();
    MakeFonts();
    BuildControls();
    FitTextsToFont();
    KeepOnScreen();
    DragAcceptFiles(window, TRUE);
    ShowWindow(window, SW_SHOWNORMAL);
    // The first control has the focus, shown as the keyboard's.
    for (int layout = 0; layout < kLayoutCount; ++layout)
        if (IsChecked(WindowForm::LayoutItem(layout)))
            SetFocus(ControlHandle(WindowForm::LayoutItem(layout)));
    ShowFocusFromTheStart(window);
    UpdateWindow(window);
    versionWindow = std::make_unique<VersionWindow>(window);
    return true;
}

void MainWindow::KeepOnScreen() {
    // The form's place, unless part of the window would be off the screen.
    RECT frame;
    GetWindowRect(window, &frame);
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &screen)) return;
    const RECT& room = screen.rcWork;
    const WindowPosition at =
        PlaceOnScreen({room.left, room.top, room.right - room.left, room.bottom - room.top},
                      frame.right - frame.left, frame.bottom - frame.top, {frame.left, frame.top});
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kPostedCall: {
            const std::unique_ptr<std::function<void()>> call(
                reinterpret_cast<std::function<void()>*>(lParam));
            (*call)();
            return 0;
        }
        case WM_TIMER:
            if (wParam != kProgressPauseTimer) break;
            KillTimer(window, kProgressPauseTimer);  // once, not again and again
            controller.PauseEnded();
            return 0;
        case WM_COMMAND: {
            const int command = LOWORD(wParam) - kFirstCommandId;
            if (HIWORD(wParam) > 1 || command < 0 || command >= WindowForm::kCommandCount) break;
            controller.CarryOut(static_cast<WindowForm::Command>(command));
            return 0;
        }
        case WM_DROPFILES:
            OnDrop(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_COPYDATA: {
            std::string handedOver;
            if (!handOvers || !HandOverWindow::Received(wParam, lParam, handedOver)) return FALSE;
            return handOvers(handedOver) ? TRUE : FALSE;
        }
        case WM_DPICHANGED: {
            // Moved to a monitor of another scale (or the scale changed):
            // fonts and layout for the new one, where the system suggests.
            dpi = HIWORD(wParam);
            MakeFonts();
            FitTextsToFont();
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) ==
                ControlHandle(WindowForm::Control::SeparatorEdit)) {
                const unsigned char* rgb = WindowForm::kSeparatorBackground;
                const unsigned char* ink = WindowForm::kSeparatorText;
                SetBkColor(reinterpret_cast<HDC>(wParam), RGB(rgb[0], rgb[1], rgb[2]));
                SetTextColor(reinterpret_cast<HDC>(wParam), RGB(ink[0], ink[1], ink[2]));
                return reinterpret_cast<LRESULT>(separatorBrush);
            }
            break;
        case WM_CLOSE:
            controller.Stop();  // the run ends first, leaving the folder as it was
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            if (handOvers) HandOverWindow::UnmarkTaker(window, handOverName);
            handOvers = nullptr;
            window = nullptr;
            PostQuitMessage(requestedExitStatus);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::OnDrop(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::wstring path(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Utf8FromWide(path));
    }
    DragFinish(drop);
    controller.Drop(paths);
}

bool MainWindow::IsChecked(WindowForm::Control control) const {
    return SendMessageW(ControlHandle(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string MainWindow::TypedText(WindowForm::Control control) const {
    HWND edit = ControlHandle(control);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

void MainWindow::ShowStatus(const std::string& text) {
    // Progress comes paced by the run's hand-over, so every text shows at once.
    HWND label = ControlHandle(WindowForm::Control::StatusLabel);
    SetWindowTextW(label, WithWindowsLineBreaks(text).c_str());
    // A static control's text is its name: the new one is announced, a few
    // times a second at most, which is all a listener can follow.
    const ULONGLONG now = GetTickCount64();
    if (nameChangedAt == 0 || now - nameChangedAt >= kNameChangeMilliseconds) {
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
        nameChangedAt = now;
    }
}

void MainWindow::ShowReason(const std::string& brief, const std::string& whole) {
    HWND label = ControlHandle(WindowForm::Control::ReasonLabel);
    // Two lines at most: a long name gives up its middle, so that the reason
    // itself stays (the tool tip holds the whole text).
    RECT room;
    GetClientRect(label, &room);
    const int width = room.right - room.left;
    const std::wstring shown =
        ElideMiddle(font, Wide(brief), 2 * width - 2 * TextExtent(font, L"x").cx - Scaled(8));
    SetWindowTextW(label, shown.c_str());
    reasonToolTip = Wide(whole);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    tool.lpszText = reasonToolTip.data();
    SendMessageW(toolTips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Only a reason shows: an empty label is nothing to read out.
    ShowWindow(label, brief.empty() ? SW_HIDE : SW_SHOWNA);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
}

void MainWindow::EnableCommand(WindowForm::Command command, bool enabled) {
    EnableMenuItem(menu, CommandId(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::EnableControl(WindowForm::Control control, bool enabled) {
    EnableWindow(ControlHandle(control), enabled ? TRUE : FALSE);
}

void MainWindow::ShowMessage(const std::string& text) { Desktop::ShowMessage(window, text); }

std::string MainWindow::AskForFolder(const std::string& prompt) {
    return Desktop::AskForFolder(window, prompt);
}

bool MainWindow::OpenFolder(const std::string& folder) {
    return Desktop::OpenFolder(window, folder);
}

void MainWindow::TakeHandOvers(const std::string& programFileName,
                               std::function<bool(const std::string& message)> arrived) {
    handOverName = programFileName;
    handOvers = std::move(arrived);
    HandOverWindow::MarkTaker(window, programFileName);
}

void MainWindow::Raise() {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

bool MainWindow::AskForSettings(ContentsSettings& choices) {
    SettingsWindow settingsWindow(window, choices);
    if (!settingsWindow.ShowModal()) return false;
    choices = settingsWindow.Choices();
    return true;
}

void MainWindow::ShowVersionWindow() { versionWindow->ShowModal(); }

void MainWindow::Close() { PostMessageW(window, WM_CLOSE, 0, 0); }

void MainWindow::ReportRunFinished(const Result<RunOutcome>&) {
    // The end of a run is spoken: the status and the reason below it are
    // live regions, which narrators read out when they change.
    nameChangedAt = 0;
    for (WindowForm::Control control :
         {WindowForm::Control::StatusLabel, WindowForm::Control::ReasonLabel}) {
        HWND label = ControlHandle(control);
        if (!IsWindowVisible(label)) continue;
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
        NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, label, OBJID_CLIENT, CHILDID_SELF);
        NotifyWinEvent(EVENT_SYSTEM_ALERT, label, OBJID_CLIENT, CHILDID_SELF);
    }
}

void MainWindow::EndProgram(int exitStatus) {
    requestedExitStatus = exitStatus;
    PostMessageW(window, WM_CLOSE, 0, 0);
}

bool MainWindow::Post(std::function<void()> call) {
    auto* posted = new std::function<void()>(std::move(call));
    if (PostMessageW(postTarget, kPostedCall, 0, reinterpret_cast<LPARAM>(posted))) return true;
    delete posted;
    return false;
}

void MainWindow::StartPause(std::chrono::milliseconds pause) {
    SetTimer(window, kProgressPauseTimer, static_cast<UINT>(pause.count()), nullptr);
}

void MainWindow::StopPause() { KillTimer(window, kProgressPauseTimer); }

void MainWindow::HandleEventsUntil(const std::function<bool()>& done) {
    bool quitting = false;
    int quitCode = 0;
    MSG message;
    while (!done() && GetMessageW(&message, nullptr, 0, 0) != -1) {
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
