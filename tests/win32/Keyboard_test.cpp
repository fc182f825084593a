// The Win32 windows by keyboard alone: Tab and Shift+Tab through the
// settings window whatever is chosen, its mnemonics, Escape and Enter; the
// main window's mnemonics; the folder picker's first folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/WideText.h"
#include "support/TestSupport.h"
#include "win32/MainWindow.h"
#include "win32/SettingsWindow.h"

namespace {

// The text of the control with the focus; "patterns" for the patterns' box.
std::string FocusedText() {
    // GetFocus sees the windows of the calling thread, so this has to run on the thread that owns
    // the window under test, as the steps of a Script do.
    HWND focus = GetFocus();
    if (!focus) return "(none)";
    wchar_t name[32] = {};
    GetClassNameW(focus, name, 32);
    // An edit box's window text is what has been typed into it, so a fixed word stands for the
    // box. Other controls give their caption with its mnemonic, such as "UTF-8(&U)".
    if (_wcsicmp(name, L"Edit") == 0) return "patterns";
    wchar_t text[256] = {};
    GetWindowTextW(focus, text, 256);
    return Utf8FromWide(text);
}

// Whether the control whose text is `text` is checked, in `window`.
bool Checked(HWND window, const std::string& text) {
    // The search covers direct children and needs the whole caption, mnemonic included. A control
    // that is not found counts as unchecked.
    HWND control = FindWindowExW(window, nullptr, L"Button", WideFromUtf8(text).c_str());
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A key as the keyboard gives it, to the control with the focus; with Shift
// held or as Alt+key.
enum class Held { None, Shift, Alt };
void Press(WPARAM key, Held held = Held::None) {
    BYTE keys[256];
    GetKeyboardState(keys);
    // A posted message leaves the key state as it was, and dialog handling reads Shift from that
    // state. Both entries are written on every call, so a held Shift does not last into the next
    // key.
    keys[VK_SHIFT] = held == Held::Shift ? 0x80 : 0;
    keys[VK_MENU] = held == Held::Alt ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND focus = GetFocus();
    if (held == Held::Alt) {
        // Bit 29 of lParam says that Alt is down. The mnemonic is matched on WM_SYSCHAR, which
        // carries a character and not a key code: 'U' is posted there as 'u'.
        PostMessageW(focus, WM_SYSKEYDOWN, key, 1 << 29);
        PostMessageW(focus, WM_SYSCHAR, std::tolower(static_cast<int>(key)), 1 << 29);
    } else {
        PostMessageW(focus, WM_KEYDOWN, key, 0);
    }
}

// Carries out `steps` one by one, each once the window has handled what the
// one before it posted (a thread's timer comes only when nothing else waits).
class Script {
  public:
    // A timer without a window reaches Tick through whatever message loop this thread runs, a
    // modal one included. No step runs until such a loop starts, so the script is made before it.
    explicit Script(std::vector<std::function<void()>> all) : steps(std::move(all)) {
        current = this;
        timer = SetTimer(nullptr, 0, 1, &Script::Tick);
    }
    ~Script() {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    // True as soon as the last step has been taken, even while that step is still running.
    bool Done() const { return next == steps.size(); }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!current || current->Done()) return;
        // The index moves on before the step runs, so a step that handles messages itself can be
        // interrupted by the next tick without being started twice.
        current->steps[current->next++]();
    }
    // A timer callback gets no pointer to its owner, so Tick finds the script here. One script may
    // live at a time.
    static inline Script* current = nullptr;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    UINT_PTR timer = 0;
};

HWND SettingsHandle() { return FindWindowW(L"ZelkatSettingsWindow", nullptr); }

TEST(SettingsWindowKeyboard, TabGoesThroughEveryControlAndBackWhateverIsChosen) {
    // Picks the other item in each group of radio buttons, because Tab stops at the chosen item of
    // a group and the stops therefore change with the settings.
    ContentsSettings others;
    others.order.names = NameSort::Natural;
    others.charset = PageCharset::Utf8;
    others.form = PageForm::Modern;
    const std::string hidden = "隠しファイル・フォルダを除外する(&H)";
    const std::string first = "フォルダを先に並べる(&F)";
    const std::string strict = "読めないものがあれば目次を作らない(&R)";
    const struct {
        const char* what;
        ContentsSettings settings;
        bool arrow;  // the order changed with the arrow key on the way
        std::vector<std::string> forward, backward;
    } cases[] = {
        {"the defaults, the order changed by arrow",
         {},
         true,
         {hidden, "NTFSの順(&N)", "数字を数の大きさで並べる(&A)", first, "Shift_JIS(&S)",
          "従来の形式(&C)", strict, "OK", "キャンセル", "patterns"},
         {"キャンセル", "OK", strict, "従来の形式(&C)", "Shift_JIS(&S)", first,
          "数字を数の大きさで並べる(&A)", hidden, "patterns"}},
        {"the other items",
         others,
         false,
         {hidden, "数字を数の大きさで並べる(&A)", first, "UTF-8(&U)", "HTML5(&5)", strict, "OK",
          "キャンセル", "patterns"},
         {"キャンセル", "OK", strict, "HTML5(&5)", "UTF-8(&U)", first,
          "数字を数の大きさで並べる(&A)", hidden, "patterns"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsWindow window(nullptr, c.settings);
        std::vector<std::string> seen;
        std::vector<std::function<void()>> steps;
        steps.push_back([&seen] { seen.push_back(FocusedText()); });  // at the start
        for (std::size_t at = 0; at < c.forward.size(); ++at) {
            // By now two Tabs have led to "NTFSの順(&N)". The third key is Down, which chooses the
            // next item of the same group, so the way back stops at that item and passes over the
            // NTFS one.
            const bool arrowHere = c.arrow && at == 2;
            steps.push_back([arrowHere] { Press(arrowHere ? VK_DOWN : VK_TAB); });
            // Press just posts the key, so the focus is read in a step of its own, after the
            // window has handled it. The first case takes 1 + 2×10 + 2×9 + 1 = 40 steps and looks
            // 20 times.
            steps.push_back([&seen] { seen.push_back(FocusedText()); });
        }
        for (std::size_t back = 0; back < c.backward.size(); ++back) {
            steps.push_back([] { Press(VK_TAB, Held::Shift); });
            steps.push_back([&seen] { seen.push_back(FocusedText()); });
        }
        steps.push_back([] { Press(VK_ESCAPE); });
        Script script(steps);
        EXPECT_FALSE(window.ShowModal());  // Escape cancels
        // Fails if the window closed before the script reached its Escape.
        EXPECT_TRUE(script.Done());
        // The focus opens in the patterns' box, and leaves it.
        std::vector<std::string> expected = {"patterns"};
        expected.insert(expected.end(), c.forward.begin(), c.forward.end());
        expected.insert(expected.end(), c.backward.begin(), c.backward.end());
        EXPECT_EQ(seen, expected);
    }
}

// The check mark is read while the window is still open, the choice after it has closed. Tab
// leaves the patterns' box before Enter, so Enter is pressed away from the OK button and has to
// reach it as the default.
TEST(SettingsWindowKeyboard, MnemonicsChooseAndEnterTakesOk) {
    SettingsWindow window(nullptr, ContentsSettings{});
    bool utf8Checked = false;
    std::string afterAltE;
    Script script({
        [] { Press('U', Held::Alt); },
        [&] { utf8Checked = Checked(SettingsHandle(), "UTF-8(&U)"); },
        [] { Press('E', Held::Alt); },
        [&] { afterAltE = FocusedText(); },
        [] { Press(VK_TAB); },
        [] { Press(VK_RETURN); },
    });
    EXPECT_TRUE(window.ShowModal());
    EXPECT_TRUE(utf8Checked);
    EXPECT_EQ(afterAltE, "patterns");
    EXPECT_EQ(window.Choices().charset, PageCharset::Utf8);
}

TEST(MainWindowKeyboard, MnemonicsLeadToTheirControlsAndThePickerOpensAtHome) {
    TempDir dir;
    const std::string log = dir / "desktop.txt";
    // Set before the picker is asked for, since the test reads the folder it was given from this
    // log.
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", WideFromUtf8(log).c_str());
    MainWindow window;
    ASSERT_TRUE(window.Create());
    std::string atStart, afterAltL;
    bool htmlOnly = false;
    Script script({
        [&] { atStart = FocusedText(); },
        [&] {
            // Takes the focus off the first control, so that finding it there again after Alt+L
            // shows that the mnemonic moved it.
            SetFocus(FindWindowExW(window.Handle(), nullptr, L"Button",
                                   L"HTMLファイルのみを目次化(&F)"));
        },
        [] { Press('L', Held::Alt); },
        [&] { afterAltL = FocusedText(); },
        [] { Press('F', Held::Alt); },
        [&] {
            HWND box =
                FindWindowExW(window.Handle(), nullptr, L"Button", L"HTMLファイルのみを目次化(&F)");
            htmlOnly = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            window.CarryOut(WindowForm::Command::ChooseFolder);
        },
        [&] { PostMessageW(window.Handle(), WM_CLOSE, 0, 0); },
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and mnemonics work through IsDialogMessageW, and a message it has handled must not
        // be dispatched again. The script's timer messages belong to no window and go on to
        // DispatchMessageW, which calls Tick. Once the handle is null the loop runs on to WM_QUIT.
        if (window.Handle() && IsDialogMessageW(window.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // An empty value removes the variable, so later tests in this process do not write to this
    // log.
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", L"");
    const std::string first = "縦出力（階層をインデントしない）";
    EXPECT_EQ(atStart, first);
    EXPECT_EQ(afterAltL, first);
    EXPECT_TRUE(htmlOnly);
    const char* profile = std::getenv("USERPROFILE");
    // Stops here when the variable is missing, because a null pointer must not be joined to a
    // string below.
    ASSERT_TRUE(profile);
    // The whole log is compared, so a second pick or any other logged line would fail too.
    EXPECT_EQ(ReadWholeFile(log), std::string("pick ") + profile + "\n");
}

}  // namespace
