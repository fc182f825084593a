// The form of the main window in Win32 controls: its menu, its controls and
// their places, made from the tables of WindowForm.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/windows/WideText.h"
#include "win32/Accessibility.h"
#include "win32/Controls.h"
#include "win32/Fonts.h"
#include "win32/MainWindow.h"

using FormTable::ControlKind;
using WindowForm::Control;

namespace {

void AddToolTip(HWND tips, HWND owner, HWND control, std::wstring& text) {
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

int MainWindow::CommandId(WindowForm::Command command) {
    return kFirstCommandId + static_cast<int>(command);
}

void MainWindow::BuildMenu() {
    menu = CreateMenu();
    std::vector<ACCEL> keys;
    for (const WindowForm::Menu& row : WindowForm::kMenus) {
        HMENU popup = CreatePopupMenu();
        for (int index = 0; index < row.itemCount; ++index) {
            const WindowForm::MenuItem& item = row.items[index];
            std::wstring text = WideFromUtf8(item.text);
            if (item.controlKey != 0) {
                text += L"\tCtrl+";
                text += static_cast<wchar_t>(item.controlKey);
                keys.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>(item.controlKey),
                                static_cast<WORD>(CommandId(item.command))});
            }
            AppendMenuW(popup, MF_STRING | (item.enabledWhileIdle ? 0 : MF_GRAYED),
                        CommandId(item.command), text.c_str());
        }
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    WideFromUtf8(row.text).c_str());
    }
    SetMenu(window, menu);
    shortcuts = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void MainWindow::MakeFonts() {
    for (HFONT old : {font, separatorFont})
        if (old) DeleteObject(old);
    font = MakeJapaneseFont({L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"},
                            Scaled(WindowForm::kFontPixels));
    separatorFont = MakeJapaneseFont({L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"},
                                     Scaled(WindowForm::kSeparatorFontPixels), true);
    for (int index = 0; index < WindowForm::kControlCount; ++index) {
        if (!controls[index]) continue;
        const bool edit =
            WindowForm::SpecOf(static_cast<Control>(index)).kind == ControlKind::LineEdit;
        SendMessageW(controls[index], WM_SETFONT,
                     reinterpret_cast<WPARAM>(edit ? separatorFont : font), FALSE);
    }
}

void MainWindow::BuildControls() {
    const unsigned char* rgb = WindowForm::kSeparatorBackground;
    separatorBrush = CreateSolidBrush(RGB(rgb[0], rgb[1], rgb[2]));
    toolTips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               window, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int index = 0; index < WindowForm::kControlCount; ++index) {
        const FormTable::Row& row = WindowForm::SpecOf(static_cast<Control>(index));
        const bool edit = row.kind == ControlKind::LineEdit;
        // The labels are centred and hear the mouse, for the tool tips; each
        // tab stop starts a group of its own, which ends the items' group.
        const DWORD style = row.kind == ControlKind::Label ? SS_CENTER | SS_NOTIFY
                            : row.tabStop                  ? WS_GROUP
                                                           : 0;
        HWND control =
            MakeControl(window, row, kFirstControlId + index, edit ? separatorFont : font, style);
        const WindowForm::Rect place = Scaled(row.place);
        MoveWindow(control, place.x, place.y, place.width, place.height, FALSE);
        if (*row.toolTip) {
            toolTipTexts[index] = WideFromUtf8(row.toolTip);
            AddToolTip(toolTips, window, control, toolTipTexts[index]);
        }
        controls[index] = control;
    }
    // The reason's tool tip holds the whole reason once there is one.
    HWND reason = ControlHandle(Control::ReasonLabel);
    AddToolTip(toolTips, window, reason, reasonToolTip);
    ShowWindow(reason, SW_HIDE);
    for (HWND label : {ControlHandle(Control::StatusLabel), reason}) MakeLiveRegion(label);
    // Tab follows the order of the controls among their siblings: the tab
    // stops go last, in the form's order, after the group box, so that its
    // mnemonic leads to its first item.
    for (Control control : WindowForm::TabOrder())
        SetWindowPos(ControlHandle(control), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MainWindow::FitTextsToFont() {
    // The form is laid out for one font at 96 dpi; with another font a text
    // can be wider than its control, and on a scaled monitor every length
    // grows by the scale. Controls grow to the right (the separator box
    // moves right of the last item's text), and the window only grows when
    // that would leave its frame.
    using WindowForm::Rect;
    const int boxMark = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + Scaled(6);
    auto textWidth = [&](Control control) {
        const std::wstring text = WideFromUtf8(WindowForm::SpecOf(control).text);
        return static_cast<int>(TextExtent(font, text.c_str()).cx) + boxMark;
    };
    auto place = [this](Control control, int x, int y, int width, int height) {
        MoveWindow(ControlHandle(control), x, y, width, height, FALSE);
    };
    const int lineHeight = static_cast<int>(TextExtent(font, L"あ").cy);
    int clientWidth = Scaled(WindowForm::kClientWidth);
    int clientHeight = Scaled(WindowForm::kClientHeight);
    const Rect label = Scaled(WindowForm::SpecOf(Control::StatusLabel).place);
    place(Control::StatusLabel, label.x, label.y, label.width, label.height);
    // The reason takes the status label's lines below its first.
    place(Control::ReasonLabel, label.x, label.y + lineHeight, label.width, 2 * lineHeight);
    const Rect check = Scaled(WindowForm::SpecOf(Control::HtmlOnlyBox).place);
    const int checkWidth = std::max(check.width, textWidth(Control::HtmlOnlyBox));
    place(Control::HtmlOnlyBox, check.x, check.y, checkWidth,
          std::max(check.height, lineHeight + Scaled(4)));
    clientWidth = std::max(clientWidth, check.x + checkWidth + Scaled(8));

    // The items share the group's room below its caption evenly.
    const Rect group = Scaled(WindowForm::SpecOf(Control::LayoutGroup).place);
    const Rect firstItem = Scaled(WindowForm::SpecOf(WindowForm::LayoutItem(0)).place);
    const Rect edit = Scaled(WindowForm::SpecOf(Control::SeparatorEdit).place);
    const int itemHeight = std::max(firstItem.height, lineHeight + Scaled(4));
    const int captionRoom = lineHeight;
    const int groupHeight =
        std::max(group.height, captionRoom + kLayoutCount * itemHeight + Scaled(6));
    clientHeight += groupHeight - group.height;
    int itemWidth = 0;
    for (int index = 0; index < kLayoutCount; ++index)
        itemWidth = std::max(itemWidth, textWidth(WindowForm::LayoutItem(index)));
    const int last = kLayoutCount - 1;
    const int editX = std::max(edit.x, firstItem.x + textWidth(WindowForm::LayoutItem(last)));
    const int lastY = group.y + captionRoom + last * itemHeight;
    const int editY = lastY + (itemHeight - edit.height) / 2;
    const int groupRight = std::max(
        {group.Right(), editX + edit.width + Scaled(4), firstItem.x + itemWidth + Scaled(4)});
    place(Control::LayoutGroup, group.x, group.y, groupRight - group.x, groupHeight);
    for (int index = 0; index < kLayoutCount; ++index)
        place(
            WindowForm::LayoutItem(index), firstItem.x, group.y + captionRoom + index * itemHeight,
            index == last ? editX - firstItem.x : groupRight - firstItem.x - Scaled(8), itemHeight);
    place(Control::SeparatorEdit, editX, editY, edit.width, edit.height);
    clientWidth = std::max(clientWidth, groupRight + Scaled(8));

    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), TRUE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}
