#include "win32/VersionWindow.h"

#include <algorithm>
#include <string>

#include "platform/windows/WideText.h"
#include "win32/Accessibility.h"
#include "win32/Controls.h"
#include "win32/Desktop.h"
#include "win32/Fonts.h"
#include "window/ColourContrast.h"
#include "window/VersionForm.h"

namespace {

constexpr wchar_t kClassName[] = L"ZelkatVersionWindow";
constexpr int kLinkId = 301;

using VersionForm::Control;
using VersionForm::kClientHeight;
using VersionForm::kClientWidth;

RECT Place(Control control) {
    const FormTable::Rect& place = VersionForm::SpecOf(control).place;
    return {place.x, place.y, place.Right(), place.Bottom()};
}

int IdOf(Control control) {
    if (control == Control::HomepageLink) return kLinkId;
    return control == Control::OkButton ? IDOK : 0;
}

// The notice in two parts: the words before the address, which wrap, and
// the address in its brackets, on a line of its own that never breaks (a
// line would otherwise break after "https://").
std::wstring NoticeWords() {
    std::wstring words = WideFromUtf8(VersionForm::kNoticeBeforeAddress);
    if (!words.empty() && words.back() == L'(') words.pop_back();
    return words;
}
std::wstring NoticeAddress() {
    return L"(" + WideFromUtf8(VersionForm::kHomepage) +
           WideFromUtf8(VersionForm::kNoticeAfterAddress);
}

Colour PartsOf(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The system's colour for links, unless it does not read on the dialog's
// background (some themes make it pale): then the text's own colour, the
// underline still marking the link.
COLORREF LinkColour() {
    const COLORREF link = GetSysColor(COLOR_HOTLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (ContrastRatio(PartsOf(link), PartsOf(face)) >= kReadableContrast) return link;
    return GetSysColor(COLOR_BTNTEXT);
}

// The size of `control`'s text in `font`, on one line.
SIZE TextOf(HFONT font, Control control) {
    return TextExtent(font, WideFromUtf8(VersionForm::SpecOf(control).text).c_str());
}

// The height `text` takes in `font` when wrapped at words into `width` pixels.
int WrappedHeight(HFONT font, const std::wstring& text, int width) {
    RECT box = {0, 0, width, 0};
    HDC screen = GetDC(nullptr);
    HGDIOBJ before = SelectObject(screen, font);
    DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    return box.bottom;
}

}  // namespace

VersionWindow::VersionWindow(HWND ownerWindow) : owner(ownerWindow) {
    RegisterOwnedWindowClass<VersionWindow>(kClassName);
}

void VersionWindow::MakeFonts() {
    for (HFONT font : {windowFont, productFont, versionFont, linkFont})
        if (font) DeleteObject(font);
    windowFont = MakeJapaneseFont({L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"}, Scaled(12));
    productFont =
        MakeJapaneseFont({L"MS UI Gothic", L"ＭＳ Ｐゴシック", L"MS PGothic"}, Scaled(13), true);
    versionFont =
        MakeJapaneseFont({L"MS UI Gothic", L"ＭＳ Ｐゴシック", L"MS PGothic"}, Scaled(12), true);
    linkFont = MakeJapaneseFont({L"MS UI Gothic", L"ＭＳ Ｐゴシック", L"MS PGothic"}, Scaled(12),
                                false, true);
    if (icon) DestroyIcon(icon);
    icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         Scaled(64), Scaled(64), 0));
}

VersionWindow::~VersionWindow() {
    if (window) DestroyWindow(window);
    for (HFONT font : {windowFont, productFont, versionFont, linkFont})
        if (font) DeleteObject(font);
    if (icon) DestroyIcon(icon);
}

void VersionWindow::ShowModal() {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName,
                             WideFromUtf8(VersionForm::kTitle).c_str(), style, 0, 0, kClientWidth,
                             kClientHeight, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return;
    dpi = GetDpiForWindow(window);
    MakeFonts();
    CentreOnOwner(BuildControls());
    ShowFocusFromTheStart(window);
    open = true;
    // Enter on the link opens it (Space clicks it, as any button).
    RunModal(owner, window, open, [this](const MSG& message) {
        if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN ||
            GetFocus() != homepageLink)
            return false;
        Desktop::OpenWebPage(window, VersionForm::kHomepage);
        return true;
    });
}

HFONT VersionWindow::FontOf(Control control) const {
    switch (control) {
        case Control::Product:
            return productFont;
        case Control::Version:
            return versionFont;
        case Control::HomepageLink:
            return linkFont;
        default:
            return windowFont;
    }
}

SIZE VersionWindow::BuildControls() {
    // Made in the order that Tab and assistive technology follow among
    // siblings: the icon and the texts from the top, OK last.
    HWND controls[VersionForm::kControlCount];
    for (Control control : {Control::Icon, Control::Product, Control::Version,
                            Control::HomepageLink, Control::Description, Control::OkButton}) {
        controls[static_cast<int>(control)] =
            MakeControl(window, VersionForm::SpecOf(control), IdOf(control), FontOf(control));
    }
    auto handle = [&](Control control) { return controls[static_cast<int>(control)]; };
    HWND iconLabel = handle(Control::Icon);
    SendMessageW(iconLabel, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    const RECT iconBox = Scaled(Place(Control::Icon));
    MoveWindow(iconLabel, iconBox.left, iconBox.top, iconBox.right - iconBox.left,
               iconBox.bottom - iconBox.top, FALSE);

    const RECT product = Scaled(Place(Control::Product));
    const RECT version = Scaled(Place(Control::Version));
    const SIZE productSize = TextOf(productFont, Control::Product);
    MoveWindow(handle(Control::Product), product.left, product.top, productSize.cx, productSize.cy,
               FALSE);
    const SIZE versionSize = TextOf(versionFont, Control::Version);
    MoveWindow(handle(Control::Version), version.left, version.top, versionSize.cx, versionSize.cy,
               FALSE);

    // The notice wraps at words; more lines than fit make it taller, and
    // whatever lies below moves down by as much. A button that draws itself
    // as a link, so that Tab reaches it.
    homepageLink = handle(Control::HomepageLink);
    AnnounceAsLink(homepageLink);
    const RECT homepage = Scaled(Place(Control::HomepageLink));
    // The address's line is never broken: the link is at least as wide.
    const SIZE address = TextExtent(linkFont, NoticeAddress().c_str());
    const int linkWidth = std::max<int>(homepage.right - homepage.left, address.cx + Scaled(2));
    const int linkHeight =
        std::max<int>(homepage.bottom - homepage.top,
                      WrappedHeight(linkFont, NoticeWords(), linkWidth) + address.cy + Scaled(2));
    MoveWindow(homepageLink, homepage.left, homepage.top, linkWidth, linkHeight, FALSE);
    int shift = linkHeight - (homepage.bottom - homepage.top);

    const std::wstring description = WideFromUtf8(VersionForm::SpecOf(Control::Description).text);
    const RECT descriptionBox = Scaled(Place(Control::Description));
    const int descriptionWidth = descriptionBox.right - descriptionBox.left;
    const int descriptionHeight =
        std::max<int>(descriptionBox.bottom - descriptionBox.top,
                      WrappedHeight(windowFont, description, descriptionWidth));
    MoveWindow(handle(Control::Description), descriptionBox.left, descriptionBox.top + shift,
               descriptionWidth, descriptionHeight, FALSE);
    shift += descriptionHeight - (descriptionBox.bottom - descriptionBox.top);

    const int margin = Scaled(VersionForm::kRightMargin);
    const int clientWidth = std::max<int>({Scaled(kClientWidth), homepage.left + linkWidth + margin,
                                           product.left + productSize.cx + margin,
                                           version.left + versionSize.cx + margin});
    const int widen = clientWidth - Scaled(kClientWidth);
    HWND okButton = handle(Control::OkButton);
    // As tall as the font needs, and the window as tall as the button.
    const RECT ok = Scaled(Place(Control::OkButton));
    const int buttonHeight =
        std::max<int>(ok.bottom - ok.top, TextExtent(windowFont, L"OK").cy + Scaled(10));
    MoveWindow(okButton, ok.left + widen, ok.top + shift, ok.right - ok.left, buttonHeight, FALSE);
    SetFocus(okButton);
    const int bottomMargin = Scaled(kClientHeight) - ok.bottom;
    return SIZE{clientWidth, ok.top + shift + buttonHeight + bottomMargin};
}

void VersionWindow::DrawLink(const DRAWITEMSTRUCT& item) {
    // The system's colour for links on the dialog's background, which
    // follow the user's colours; a focus frame while the keyboard is on it.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring words = NoticeWords(), address = NoticeAddress();
    RECT box = item.rcItem;
    HGDIOBJ before = SelectObject(item.hDC, linkFont);
    SetTextColor(item.hDC, LinkColour());
    SetBkMode(item.hDC, TRANSPARENT);
    box.top += DrawTextW(item.hDC, words.c_str(), static_cast<int>(words.size()), &box,
                         DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_TOP);
    DrawTextW(item.hDC, address.c_str(), static_cast<int>(address.size()), &box,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    SelectObject(item.hDC, before);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

void VersionWindow::CentreOnOwner(SIZE client) {
    RECT frame = {0, 0, client.cx, client.cy};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             dpi);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT over = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &over);
    int x = (over.left + over.right - width) / 2, y = (over.top + over.bottom - height) / 2;
    // Kept on the screen, title bar first.
    RECT desk;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
    x = std::max<int>(desk.left, std::min<int>(x, desk.right - width));
    y = std::max<int>(desk.top, std::min<int>(y, desk.bottom - height));
    PlaceAt(x, y, client);
}

void VersionWindow::PlaceAt(int x, int y, SIZE client) {
    RECT frame = {0, 0, client.cx, client.cy};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             dpi);
    SetWindowPos(window, nullptr, x, y, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER);
}

LRESULT VersionWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                open = false;
                return 0;
            }
            if (LOWORD(wParam) == kLinkId && HIWORD(wParam) == BN_CLICKED) {
                // A failure to open the page is not reported; the window stays open.
                Desktop::OpenWebPage(window, VersionForm::kHomepage);
                return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->hwndItem != homepageLink) break;
            DrawLink(*item);
            return TRUE;
        }
        case WM_SETCURSOR:
            // The hand over the link, the arrow everywhere else.
            if (reinterpret_cast<HWND>(wParam) == homepageLink) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_DPICHANGED: {
            // On a monitor of another scale: the controls made again for
            // it, where the system suggests.
            dpi = HIWORD(wParam);
            while (HWND child = GetWindow(window, GW_CHILD)) DestroyWindow(child);
            MakeFonts();
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            PlaceAt(suggested->left, suggested->top, BuildControls());
            return 0;
        }
        case WM_CLOSE:
            open = false;
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
