/*
 * Runs the native main window: builds its form by hand, turns window messages into calls on a
 * controller, and carries out what the controller asks of it. Commands, drops and closing pass
 * through Handle to the controller; StartWorker begins a run, whose messages come back through
 * Handle to the worker and whose reports go on to the controller. Work that must wait until the
 * current call has returned is posted to the window as a message. Create has to succeed first,
 * since the other methods use the controls it makes.
 */
#include "app/windows/Win32MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "app/windows/Win32Desktop.h"
#include "app/windows/Win32Fonts.h"
#include "app/windows/Win32VersionWindow.h"
#include "platform/windows/WideText.h"
#include "run/RunTexts.h"

namespace {

constexpr wchar_t kClassName[] = L"ZelkatMainWindow";

// Commands (101 to 104) and control ids (from 201) must not overlap: Handle passes only the low
// word of WM_COMMAND on, so a control notification with a command's number would run that command.
enum : int {
    kChooseFolderCommand = 101,
    kStopCommand,
    kQuitCommand,
    kVersionCommand,
    kStatusLabelId = 201,
    kHtmlOnlyBoxId,
    kLayoutGroupId,
    kLayoutItemId,  // and the two after it
    // The three layout items take 204, 205 and 206, which leaves 207 for the edit box.
    kSeparatorEditId = kLayoutItemId + 3,
};

// lParam carries a std::string made with new, which the handler takes over. Handle tests for
// worker messages first, so this number and the next must stay outside those the worker claims.
constexpr UINT kShowMessageLater = WM_APP + 50;
// The run's thread could not be made: the run ends at once, without a page.
constexpr UINT kRunCouldNotStart = WM_APP + 51;

// The form as designed, in pixels of the client area.
constexpr int kClientWidth = 233;
constexpr int kClientHeight = 151;

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

// A static control shows "\r\n" as a line break.
std::wstring WithWindowsLineBreaks(const std::string& utf8) {
    std::wstring text;
    for (wchar_t c : Wide(utf8)) {
        // "a\nb" becomes "a\r\nb". Text that already holds "\r\n" would get a second "\r", so line
        // breaks have to come in as a bare "\n".
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return text;
}

// The control starts at zero size and FitTextsToFont places it later. For a child window the menu
// argument carries the control's id. WM_SETFONT hands over no ownership, so the font has to
// outlive the control.
HWND MakeControl(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                 HFONT font) {
    HWND control = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// TTF_IDISHWND makes uId mean the control's window handle, and TTF_SUBCLASS lets the tip window
// watch the control's mouse messages itself, so the message loop need not relay them.
void AddToolTip(HWND tips, HWND owner, HWND control, const wchar_t* text) {
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

Win32MainWindow::Win32MainWindow() = default;

// The order matters: the run is stopped and its worker released while the window its messages go
// to can still exist, and the fonts and brush are deleted last because the controls use them until
// they are destroyed.
Win32MainWindow::~Win32MainWindow() {
    controller.Stop();
    worker.reset();
    versionWindow.reset();
    // Already null when the user closed the window, because WM_DESTROY clears it. The menu bar
    // needs no call of its own: it is destroyed with the window it is set on.
    if (window) DestroyWindow(window);
    if (shortcuts) DestroyAcceleratorTable(shortcuts);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(separatorFont),
                           static_cast<HGDIOBJ>(separatorBrush)})
        if (object) DeleteObject(object);
}

// Returns false, with no controls made, when the window cannot be created. The form is built and
// measured before the window is shown, so unplaced controls are not seen, and the version window
// comes last because it is given this window.
bool Win32MainWindow::Create() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32MainWindow::WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour passed in place of a brush has to be raised by one, since colour number 0
    // would otherwise read as no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

    font = MakeJapaneseFont({L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"}, 12);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The size given here is only provisional: it counts the frame, while the design size means
    // the client area, and FitTextsToFont corrects it. The last argument reaches WindowProcedure
    // in WM_NCCREATE.
    window = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, L"HTML目次生成", style, 315, 254,
                             kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
    if (!window) return false;
    BuildMenu();
    BuildControls();
    FitTextsToFont();
    DragAcceptFiles(window, TRUE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    versionWindow = std::make_unique<Win32VersionWindow>(window);
    return true;
}

void Win32MainWindow::BuildMenu() {
    menu = CreateMenu();
    HMENU main = CreatePopupMenu();
    AppendMenuW(main, MF_STRING, kChooseFolderCommand, L"HTML目次生成(&R)");
    // Greyed until ShowRunning reports a run. The text after the tab is only displayed; the key
    // itself works through the accelerator table below.
    AppendMenuW(main, MF_STRING | MF_GRAYED, kStopCommand, L"中断(&S)\tCtrl+S");
    AppendMenuW(main, MF_STRING, kQuitCommand, L"終了(&X)");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(main), L"メイン(&M)");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, kVersionCommand, L"ﾊﾞｰｼﾞｮﾝ情報(&V)");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"情報(&H)");
    SetMenu(window, menu);
    // FVIRTKEY makes 'S' a key code rather than a character, so the shortcut does not depend on
    // Caps Lock. It takes effect only where the message loop translates messages with this table.
    ACCEL stop = {FCONTROL | FVIRTKEY, 'S', kStopCommand};
    shortcuts = CreateAcceleratorTableW(&stop, 1);
}

void Win32MainWindow::BuildControls() {
    // SS_NOPREFIX keeps an "&" in a status text visible instead of turning it into an underline.
    statusLabel =
        MakeControl(window, L"STATIC",
                    L"この画面に目次を作りたい任意のフォルダをドラッグ＆ドロップしてください",
                    SS_CENTER | SS_NOPREFIX, kStatusLabelId, font);
    htmlOnlyBox = MakeControl(window, L"BUTTON", L"HTMLファイルのみを目次化", BS_AUTOCHECKBOX,
                              kHtmlOnlyBoxId, font);
    SendMessageW(htmlOnlyBox, BM_SETCHECK, BST_CHECKED, 0);
    layoutGroup = MakeControl(window, L"BUTTON", L"生成するHTML目次の形式", BS_GROUPBOX,
                              kLayoutGroupId, font);
    const wchar_t* const items[3] = {L"縦出力（階層をインデントしない）",
                                     L"縦出力(階層をインデントする)", L"横出力[区切りを指定可能→]"};
    // WS_GROUP on the first item alone puts the three in one group, so checking one clears the
    // others. Ids follow the index, as the enum reserves them.
    for (int index = 0; index < 3; ++index)
        layoutItems[index] =
            MakeControl(window, L"BUTTON", items[index],
                        BS_AUTORADIOBUTTON | (index == 0 ? WS_GROUP | WS_TABSTOP : 0),
                        kLayoutItemId + index, font);
    SendMessageW(layoutItems[0], BM_SETCHECK, BST_CHECKED, 0);
    separatorFont =
        MakeJapaneseFont({L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"}, 11, true);
    // Handle returns this brush whenever the edit box asks for its colours, so it must live as
    // long as the box. Its colour has to equal the one set behind the text there.
    separatorBrush = CreateSolidBrush(RGB(0x00, 0xFF, 0xFF));
    separatorEdit = MakeControl(window, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
                                kSeparatorEditId, separatorFont);
    // Above the group box, which would otherwise paint over it.
    SetWindowPos(separatorEdit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    toolTips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               window, nullptr, GetModuleHandleW(nullptr), nullptr);
    AddToolTip(toolTips, window, htmlOnlyBox,
               L".html/.htm/.shtmlのみを目次対象とする場合はチェックする");
    AddToolTip(toolTips, window, layoutGroup,
               L"「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）");
}

// Works from text read back from the controls and adds up the client size they need, so it must
// run after BuildControls, and after any change to their texts or font.
void Win32MainWindow::FitTextsToFont() {
    // The form is laid out for one font; with another a text can be wider
    // than its control. Controls grow to the right (the separator box moves
    // right of the third item's text), and the window only grows when that
    // would leave its frame.
    const int boxMark = GetSystemMetrics(SM_CXMENUCHECK) + 6;
    // A caption longer than 255 characters would be cut here and measured too short.
    wchar_t text[256];
    auto textWidth = [&](HWND control) {
        GetWindowTextW(control, text, 256);
        return static_cast<int>(TextExtent(font, text).cx) + boxMark;
    };
    const int lineHeight = static_cast<int>(TextExtent(font, L"あ").cy);
    int clientWidth = kClientWidth;
    int clientHeight = kClientHeight;
    MoveWindow(statusLabel, 16, 8, 201, 41, FALSE);
    // A text measured at 190 pixels widens the client area to 40 + 190 + 8 = 238; up to 185 the
    // designed 233 is enough.
    const int checkWidth = std::max(161, textWidth(htmlOnlyBox));
    MoveWindow(htmlOnlyBox, 40, 48, checkWidth, std::max(17, lineHeight + 4), FALSE);
    clientWidth = std::max(clientWidth, 40 + checkWidth + 8);

    // The items share the group's room below its caption evenly.
    const int itemHeight = std::max(18, lineHeight + 4);
    const int groupTop = 72, groupLeft = 8;
    const int captionRoom = lineHeight;
    // With 12-pixel lines the items stay 18 high and 12 + 54 + 6 = 72 fits the designed 73. With
    // 16-pixel lines they become 20 high, the group needs 16 + 60 + 6 = 82, and the window grows
    // by 9.
    const int groupHeight = std::max(73, captionRoom + 3 * itemHeight + 6);
    clientHeight += groupHeight - 73;
    int itemWidth = 0;
    for (HWND item : layoutItems) itemWidth = std::max(itemWidth, textWidth(item));
    const int thirdTextRight = groupLeft + 8 + textWidth(layoutItems[2]);
    const int editX = std::max(184, thirdTextRight);
    const int thirdY = groupTop + captionRoom + 2 * itemHeight;
    // Centres the 19-pixel box on the third item. For an 18-pixel item the integer division of -1
    // by 2 gives 0, so their tops are level.
    const int editY = thirdY + (itemHeight - 19) / 2;
    // As designed the group ends at 8 + 217 = 225, and 8 more pixels make the client width 233. If
    // the third text measures 180, the box moves to 196, the group ends at 233 and the client
    // width becomes 241.
    const int groupRight =
        std::max({groupLeft + 217, editX + 33 + 4, groupLeft + 8 + itemWidth + 4});
    MoveWindow(layoutGroup, groupLeft, groupTop, groupRight - groupLeft, groupHeight, FALSE);
    // The third item stops where the separator box begins, so that the two do not overlap; the
    // others run to 8 pixels short of the group's right edge.
    for (int index = 0; index < 3; ++index)
        MoveWindow(layoutItems[index], groupLeft + 8, groupTop + captionRoom + index * itemHeight,
                   index == 2 ? editX - groupLeft - 8 : groupRight - groupLeft - 16, itemHeight,
                   FALSE);
    MoveWindow(separatorEdit, editX, editY, 33, 19, FALSE);
    clientWidth = std::max(clientWidth, groupRight + 8);

    // Left and top come out negative, so the differences give the outer size. TRUE adds the height
    // of the menu bar.
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// Ties the window handle to its object. Messages that arrive before WM_NCCREATE find no stored
// pointer and get the default handling.
LRESULT CALLBACK Win32MainWindow::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
        // Set here already because Handle uses the member for messages that arrive before
        // CreateWindowExW has returned.
        static_cast<Win32MainWindow*>(created->lpCreateParams)->window = hwnd;
    }
    auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT Win32MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (Win32RunWorker::IsWorkerMessage(message, wParam)) {
        // A message that arrives after the worker has been released is ignored.
        if (worker) worker->HandleMessage(message, lParam);
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return 0;
        case WM_DROPFILES:
            OnDrop(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) == separatorEdit) {
                SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0x00, 0xFF, 0xFF));
                return reinterpret_cast<LRESULT>(separatorBrush);
            }
            break;
        case kShowMessageLater: {
            // Takes over the string that ShowMessage allocated and frees it when this case is
            // left.
            std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lParam));
            Win32Desktop::ShowMessage(window, *text);
            return 0;
        }
        case kRunCouldNotStart:
            // No worker exists to report this run, so its failure text and its end are given to
            // the controller here.
            controller.StatusArrived(EndingText(RunOutcome::Failed));
            controller.RunEnded(false);
            return 0;
        case WM_CLOSE:
            controller.Stop();  // the run ends first, leaving the folder as it was
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            window = nullptr;
            // EndProgram stores the status before it posts the close, so the message loop ends
            // with that value.
            PostQuitMessage(requestedExitStatus);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Notifications from the controls arrive here too; their ids match no case and are dropped.
void Win32MainWindow::OnCommand(int id) {
    switch (id) {
        case kChooseFolderCommand:
            controller.ChooseFolder();
            break;
        case kStopCommand:
            controller.Stop();
            break;
        case kQuitCommand:
            // Quitting takes the same path as the close button, so the run is stopped first, and
            // the window is destroyed only after this command has returned.
            PostMessageW(window, WM_CLOSE, 0, 0);
            break;
        case kVersionCommand:
            versionWindow->ShowModal();
            break;
    }
}

// Copies every path out before DragFinish, which frees the drop's memory, and only then lets the
// controller act on them.
void Win32MainWindow::OnDrop(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // The first call returns the length without the terminator, the second the number of
        // characters copied. A path of 4 characters gets a buffer of 5 and is cut back to 4.
        std::wstring path(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Utf8FromWide(path));
    }
    DragFinish(drop);
    controller.Drop(paths);
}

ContentsSettings Win32MainWindow::ReadSettings() const {
    ContentsSettings settings;
    settings.layout = LAYOUT_VERTICAL_FLAT;
    // The item's index becomes the layout value, so the order of the items must agree with the
    // layout constants.
    for (int index = 0; index < 3; ++index)
        if (SendMessageW(layoutItems[index], BM_GETCHECK, 0, 0) == BST_CHECKED)
            settings.layout = index;
    settings.htmlOnly = SendMessageW(htmlOnlyBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // One more than the length leaves room for the terminator, which the resize below removes; an
    // empty box yields an empty text.
    std::wstring separator(static_cast<std::size_t>(GetWindowTextLengthW(separatorEdit)) + 1,
                           L'\0');
    separator.resize(static_cast<std::size_t>(
        GetWindowTextW(separatorEdit, separator.data(), static_cast<int>(separator.size()))));
    settings.separatorText = Utf8FromWide(separator);
    return settings;
}

void Win32MainWindow::SetStatusText(const std::string& text) {
    SetWindowTextW(statusLabel, WithWindowsLineBreaks(text).c_str());
}

void Win32MainWindow::ShowStatus(const std::string& text) {
    // Progress comes paced by the worker's hand-over, so every text shows at once.
    SetStatusText(text);
}

// The two commands are enabled in turn, never together. Searching by command from the menu bar
// also finds items in its submenus. Drops are not blocked here: OnDrop passes them to the
// controller in either state.
void Win32MainWindow::ShowRunning(bool running) {
    EnableMenuItem(menu, kChooseFolderCommand, MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(menu, kStopCommand, MF_BYCOMMAND | (running ? MF_ENABLED : MF_GRAYED));
    for (HWND control :
         {htmlOnlyBox, layoutGroup, layoutItems[0], layoutItems[1], layoutItems[2], separatorEdit})
        EnableWindow(control, running ? FALSE : TRUE);
}

// The text is copied to the heap because the posted message is handled after this call, when the
// caller's string may be gone.
void Win32MainWindow::ShowMessage(const std::string& text) {
    // Shown once the drop is over, so Explorer is not kept waiting.
    PostMessageW(window, kShowMessageLater, 0, reinterpret_cast<LPARAM>(new std::string(text)));
}

std::string Win32MainWindow::AskForFolder(const std::string& prompt) {
    return Win32Desktop::AskForFolder(window, prompt);
}

// The callbacks capture this object, so the worker must not outlive it; the destructor releases
// the worker for that reason.
void Win32MainWindow::StartWorker(const std::string& folder, const ContentsSettings& settings) {
    worker.reset();  // the last run's thread has ended with its end notice
    Win32RunWorker::Reports reports;
    reports.status = [this](const std::string& text) { controller.StatusArrived(text); };
    reports.pageWritten = [this](const std::string& pageFolder) {
        controller.PageWritten(pageFolder);
    };
    reports.ended = [this](bool written) { controller.RunEnded(written); };
    worker = std::make_unique<Win32RunWorker>(window, folder, settings, std::move(reports));
    // The failure is posted rather than reported directly, so the caller gets back from
    // StartWorker before it hears that the run has ended.
    if (!worker->Start()) {
        worker.reset();
        PostMessageW(window, kRunCouldNotStart, 0, 0);
    }
}

// Does nothing without a worker. The request has to come before the wait, which would otherwise
// last until the run ended by itself. The worker object is kept until the next run or the
// destructor.
void Win32MainWindow::StopWorkerAndWait() {
    if (!worker) return;
    worker->RequestStop();
    worker->WaitForEnd();
}

void Win32MainWindow::OpenFolder(const std::string& folder) {
    Win32Desktop::OpenFolder(window, folder);
}

void Win32MainWindow::ReportRunFinished(bool) {}

// The status is stored first because WM_DESTROY reads it. Posting the close lets the caller return
// before the window is destroyed.
void Win32MainWindow::EndProgram(int exitStatus) {
    requestedExitStatus = exitStatus;
    PostMessageW(window, WM_CLOSE, 0, 0);
}
